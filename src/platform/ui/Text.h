#pragma once
// A text label: its string (with rich-text colour tags) and how it is drawn. The canvas renders
// it; game code only sets Value and the look.
#include "platform/core/Component.h"

#include <string>

namespace podium {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Component {
    PODIUM_COMPONENT(Text)
public:
    std::string Value;
    Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
    float FontSize = 36.0f;        // reference pixels at 1920x1080
    TextAlignment Alignment = TextAlignment::Center;
    bool Wrap = false;
    bool RichText = true;

    template <class V> void VisitFields(V& v) {
        v("Value", Value);
        v("TextColor", TextColor);
        v("FontSize", FontSize);
        v("Alignment", Alignment);
        v("Wrap", Wrap);
        v("RichText", RichText);
    }

    void SetText(std::string value) { Value = std::move(value); }
    const std::string& GetText() const { return Value; }
};

} // namespace podium
