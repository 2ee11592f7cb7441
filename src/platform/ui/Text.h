#pragma once
// A text label: its string (with rich-text colour tags) and how it is drawn. The canvas renders
// it; game code only sets Value and the look.
#include "platform/core/Component.h"
#include "platform/ui/TextLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

class Text : public Component {
    PODIUM_COMPONENT(Text)
public:
    std::string Value;
    Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
    float FontSize = 36.0f;        // reference pixels at 1920x1080
    TextAlignment Alignment = TextAlignment::Center;
    bool Wrap = false;
    bool RichText = true;
    float LineSpacing = 1.0f;
    // Shrinks or grows the text to the largest size between the two bounds that fits its
    // rectangle (FontSize is then ignored).
    bool BestFit = false;
    float MinFontSize = 10.0f;
    float MaxFontSize = 40.0f;
    // Texts the label will show later (a count-down's numbers, a notice), set in code: their glyphs
    // are rasterised and room is kept for them when the label or its canvas is first laid out at
    // a window size, so that showing them later allocates nothing. For a label that does not best
    // fit, one string holding every character it can show is enough.
    std::vector<std::string> WarmTexts;
    // Labels let presses through to what is behind them unless this is set.
    bool RaycastTarget = false;
    // An outline round every glyph (reference pixels; 0: none), for numbers over a moving scene,
    // and a drop shadow offset below it.
    float OutlineWidth = 0.0f;
    Color OutlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    Vector2 ShadowOffset{0.0f, 0.0f};
    Color ShadowColor{0.0f, 0.0f, 0.0f, 0.5f};

    template <class V> void VisitFields(V& v) {
        v("Value", Value);
        v("TextColor", TextColor);
        v("FontSize", FontSize);
        v("Alignment", Alignment);
        v("Wrap", Wrap);
        v("RichText", RichText);
        v("LineSpacing", LineSpacing);
        v("BestFit", BestFit);
        v("MinFontSize", MinFontSize);
        v("MaxFontSize", MaxFontSize);
        v("RaycastTarget", RaycastTarget);
        v("OutlineWidth", OutlineWidth);
        v("OutlineColor", OutlineColor);
        v("ShadowOffset", ShadowOffset);
        v("ShadowColor", ShadowColor);
    }

    // Copied into the label's own storage, which it keeps: a label that changes while racing does
    // not allocate once it has held its longest text.
    void SetText(std::string_view value) { Value.assign(value); }
    const std::string& GetText() const { return Value; }

    // The glyphs for a rectangle of `size` window pixels at a canvas scale; laid out again only
    // when the text, its look, the size or the fonts change.
    const TextLayoutResult& LayoutFor(Vector2 size, float scale);
    // Rasterises the glyphs of the value and of every warm text for a rectangle of `size` at a
    // canvas scale, and keeps room for the longest; again only when one of those changes.
    void Warm(Vector2 size, float scale);

private:
    TextStyle StyleFor(float scale) const;

    TextLayoutResult m_Layout;
    std::string m_LaidOutValue;
    TextStyle m_LaidOutStyle;
    Vector2 m_LaidOutSize{-1.0f};
    uint64_t m_LaidOutFonts = ~uint64_t{0};
    Vector2 m_WarmSize{-1.0f};
    float m_WarmScale = -1.0f;
    uint64_t m_WarmFonts = ~uint64_t{0};
    size_t m_WarmCount = 0;
};

} // namespace podium
