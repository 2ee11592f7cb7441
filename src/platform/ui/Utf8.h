#pragma once
// UTF-8 decoding and encoding for text shaping and case mapping. Bad input never stops a text:
// each byte that does not begin a well-formed sequence decodes as U+FFFD on its own.
#include <cstddef>
#include <string>
#include <string_view>

namespace podium::utf8 {

inline constexpr char32_t k_Replacement = 0xFFFD;

struct Decoded {
    char32_t CodePoint = k_Replacement;
    size_t Length = 1;   // bytes consumed, at least 1
    bool Valid = false;
};

// The code point that starts at `offset` (which must be inside `text`).
Decoded DecodeAt(std::string_view text, size_t offset);

void Append(std::string& out, char32_t codePoint);

// Calls visit(codePoint, byteOffset) for each code point.
template <class F>
void ForEach(std::string_view text, F&& visit) {
    for (size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        visit(d.CodePoint, i);
        i += d.Length;
    }
}

} // namespace podium::utf8
