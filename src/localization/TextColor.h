#pragma once
#include <cstdint>
#include <string_view>

namespace podium {

// Colours that the game's texts are wrapped in with rich-text colour tags.
enum class TextColor : int32_t {
    Green = 0,
    Red = 1,
    White = 2,
    Yellow = 3,
    Purple = 4,
    Blue = 5,
};

class TextColorExt {
public:
    // The format a colour wraps a text in, "{0}" standing for the text. Yellow, Purple, Blue and
    // any value outside the enumeration leave the text unchanged ("{0}").
    static std::string_view GetTextColorFormat(TextColor textColor);
};

} // namespace podium
