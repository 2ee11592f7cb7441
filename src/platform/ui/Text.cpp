/*
 * Lays out a text on demand and keeps the result until something it depends on changes. LayoutFor
 * compares the string, style, size and font generation with those of the last layout, and calls
 * LayoutText only on a difference. When WarmTexts is filled, Warm runs first, laying out those
 * strings ahead of time and reserving room for the largest.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Font.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(Text)

namespace {
// Every style field that affects the layout has to be compared here, or changing it would leave
// the old layout in use.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.PixelSize == b.PixelSize && a.Alignment == b.Alignment && a.Wrap == b.Wrap && a.RichText == b.RichText &&
           a.LineSpacing == b.LineSpacing && a.BaseColor == b.BaseColor && a.BestFit == b.BestFit &&
           a.MinPixelSize == b.MinPixelSize && a.MaxPixelSize == b.MaxPixelSize;
}
} // namespace

TextStyle Text::StyleFor(float scale) const {
    TextStyle style;
    // The canvas scale reaches the cached style only through the pixel sizes: size 20 at scale 1.5
    // is 30, so a new scale leads to a new layout.
    style.PixelSize = FontSize * scale;
    style.Alignment = Alignment;
    style.Wrap = Wrap;
    style.RichText = RichText;
    style.LineSpacing = LineSpacing;
    style.BaseColor = TextColor;
    style.BestFit = BestFit;
    style.MinPixelSize = MinFontSize * scale;
    style.MaxPixelSize = MaxFontSize * scale;
    return style;
}

const TextLayoutResult& Text::LayoutFor(Vector2 size, float scale) {
    if (!WarmTexts.empty()) Warm(size, scale);
    const TextStyle style = StyleFor(scale);
    const uint64_t fonts = FontLibrary::Get().Generation();
    if (size != m_LaidOutSize || fonts != m_LaidOutFonts || Value != m_LaidOutValue || !SameStyle(style, m_LaidOutStyle)) {
        LayoutText(Value, style, size, m_Layout);
        m_LaidOutValue = Value;
        m_LaidOutStyle = style;
        m_LaidOutSize = size;
        m_LaidOutFonts = fonts;
    }
    return m_Layout;
}

void Text::Warm(Vector2 size, float scale) {
    const uint64_t fonts = FontLibrary::Get().Generation();
    if (size == m_WarmSize && scale == m_WarmScale && fonts == m_WarmFonts && WarmTexts.size() == m_WarmCount) return;
    m_WarmSize = size;
    m_WarmScale = scale;
    m_WarmFonts = fonts;
    m_WarmCount = WarmTexts.size();
    const TextStyle style = StyleFor(scale);
    // Only the glyphs and the sizes are wanted.
    static TextLayoutResult s_Scratch;
    // The scratch result is shared by all Text objects, so only its quad count is read before the
    // next layout overwrites it.
    LayoutText(Value, style, size, s_Scratch);
    size_t quads = s_Scratch.Quads.size(), length = Value.size();
    for (const std::string& text : WarmTexts) {
        LayoutText(text, style, size, s_Scratch);
        quads = std::max(quads, s_Scratch.Quads.size());
        length = std::max(length, text.size());
    }
    // Reserving for the longest candidate lets later changes among these texts reuse the storage.
    m_Layout.Quads.reserve(quads);
    Value.reserve(length);
    m_LaidOutValue.reserve(length);
}

} // namespace podium
