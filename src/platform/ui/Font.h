#pragma once
// The fonts of the user interface and their glyph atlases. Each code point is drawn with the
// first font that has it: DejaVu Sans (Latin, Greek, Cyrillic), then WenQuanYi Micro Hei (Chinese,
// Japanese, Korean). Glyphs are rasterised at the exact pixel size they are shown at, so text is
// crisp at every canvas scale, into RGBA atlas pages (white, coverage in alpha) that the renderer
// uploads as images; a page that fills up is followed by a new one.
#include "platform/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace podium {

struct FontGlyph {
    int Font = -1;   // index into the fallback chain; -1: no font has it
    int Index = 0;   // glyph index inside that font
};

// Where one glyph sits in an atlas, relative to the pen on the baseline, in pixels (y down).
struct AtlasGlyph {
    Vector2 Min{0.0f};
    Vector2 Max{0.0f};
    Vector4 UV{0.0f};   // u0, v0, u1, v1
    int Page = -1;      // -1: nothing to draw (a space)
};

class FontLibrary {
public:
    static constexpr int k_PageSizePx = 1024;

    static FontLibrary& Get();

    // Replaces the fallback chain (tests); the default is the two system fonts above.
    void SetFontFiles(std::vector<std::string> paths);
    // Fonts that loaded, in fallback order.
    int FontCount() const { return static_cast<int>(m_Fonts.size()); }
    // Changes whenever the fonts change, so laid-out texts know their atlas places are stale.
    uint64_t Generation() const { return m_Generation; }

    FontGlyph Find(char32_t codePoint) const;
    // Vertical metrics of the first font, which sets the lines of every text, in pixels.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;   // below the baseline: positive
    float LineGap(float pixelSize) const;
    float Advance(FontGlyph glyph, float pixelSize) const;
    float Kerning(FontGlyph left, FontGlyph right, float pixelSize) const;

    // Rasterises the glyph at an integer pixel size on first use.
    const AtlasGlyph& Rasterise(FontGlyph glyph, int pixelSize);
    std::shared_ptr<const UiImage> Page(int page) const;
    int PageCount() const { return static_cast<int>(m_Pages.size()); }

    ~FontLibrary();

private:
    FontLibrary();
    struct LoadedFont;
    bool Reserve(int width, int height, int& x, int& y);

    std::vector<std::unique_ptr<LoadedFont>> m_Fonts;
    std::vector<std::shared_ptr<UiImage>> m_Pages;
    std::unordered_map<uint64_t, AtlasGlyph> m_Glyphs;
    // Shelf packing in the last page.
    int m_ShelfX = 0;
    int m_ShelfY = 0;
    int m_ShelfHeight = 0;
    uint64_t m_Generation = 0;
};

} // namespace podium
