/*
 * Loads an ordered list of fonts, answers metric queries in pixels and packs rendered glyphs into
 * RGBA atlas pages. Find picks the font and glyph index for a code point; Advance, Kerning and
 * Rasterise take that pair. Rasterise draws a glyph once per pixel size, asks Reserve for a place
 * on the last page and caches the result. SetFontFiles discards fonts, pages and cached glyphs
 * together, because glyph entries refer to fonts and pages by index.
 */
#include "platform/ui/Font.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
const char* const k_DefaultFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};
constexpr int k_PaddingPx = 1;
} // namespace

struct FontLibrary::LoadedFont {
    // Info keeps pointers into these bytes, so they must stay in place and unchanged for as long
    // as the font is used.
    std::string Bytes;
    stbtt_fontinfo Info{};
    int Ascent = 0, Descent = 0, LineGap = 0;   // font units
    float EmScale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&Info, pixelSize); }
};

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    std::vector<std::string> paths(std::begin(k_DefaultFonts), std::end(k_DefaultFonts));
    SetFontFiles(std::move(paths));
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::SetFontFiles(std::vector<std::string> paths) {
    m_Fonts.clear();
    m_Pages.clear();
    m_Glyphs.clear();
    m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    // Font and page indices obtained earlier no longer apply; the new generation number lets
    // holders notice.
    ++m_Generation;
    for (const std::string& path : paths) {
        auto font = std::make_unique<LoadedFont>();
        std::optional<std::string> bytes = ReadFile(path);
        if (!bytes) {
            Log::Warning("font missing: " + path);
            continue;
        }
        font->Bytes = std::move(*bytes);
        // Taken only after the move, since moving a string may relocate its characters.
        const auto* data = reinterpret_cast<const unsigned char*>(font->Bytes.data());
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);   // the first face of a collection
        if (offset < 0 || !stbtt_InitFont(&font->Info, data, offset)) {
            Log::Warning("font unreadable: " + path);
            continue;
        }
        stbtt_GetFontVMetrics(&font->Info, &font->Ascent, &font->Descent, &font->LineGap);
        // Skipped files leave no gap, so a glyph's Font is a position among the loaded fonts, not
        // in the path list.
        m_Fonts.push_back(std::move(font));
    }
}

// Fonts are tried in load order, and glyph index 0 is the font's own mark for a missing character.
// With no font loaded, Font is -1, which the other methods check for.
FontGlyph FontLibrary::Find(char32_t codePoint) const {
    for (size_t i = 0; i < m_Fonts.size(); ++i)
        if (const int index = stbtt_FindGlyphIndex(&m_Fonts[i]->Info, static_cast<int>(codePoint)); index != 0)
            return {static_cast<int>(i), index};
    // The first font's missing-glyph box shows that something is there.
    return {m_Fonts.empty() ? -1 : 0, 0};
}

float FontLibrary::Ascent(float pixelSize) const {
    return m_Fonts.empty() ? pixelSize * 0.8f : m_Fonts[0]->Ascent * m_Fonts[0]->EmScale(pixelSize);
}

float FontLibrary::Descent(float pixelSize) const {
    // The font's descent is negative below the baseline; the sign is flipped so callers get a
    // positive distance.
    return m_Fonts.empty() ? pixelSize * 0.2f : -m_Fonts[0]->Descent * m_Fonts[0]->EmScale(pixelSize);
}

float FontLibrary::LineGap(float pixelSize) const {
    return m_Fonts.empty() ? 0.0f : m_Fonts[0]->LineGap * m_Fonts[0]->EmScale(pixelSize);
}

float FontLibrary::Advance(FontGlyph glyph, float pixelSize) const {
    if (glyph.Font < 0) return 0.0f;
    const LoadedFont& font = *m_Fonts[static_cast<size_t>(glyph.Font)];
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font.Info, glyph.Index, &advance, &bearing);
    return advance * font.EmScale(pixelSize);
}

float FontLibrary::Kerning(FontGlyph left, FontGlyph right, float pixelSize) const {
    // Glyph indices mean something only within their own font, so a pair from two fonts gets no
    // kerning.
    if (left.Font < 0 || left.Font != right.Font) return 0.0f;
    const LoadedFont& font = *m_Fonts[static_cast<size_t>(left.Font)];
    return stbtt_GetGlyphKernAdvance(&font.Info, left.Index, right.Index) * font.EmScale(pixelSize);
}

// Fills the page in shelves, left to right and then downwards, each shelf as tall as its tallest
// glyph. A 20 x 30 glyph on a new page takes 22 x 32 with padding and lands at (1, 1); the next
// one on that shelf starts at x = 23. Space left on earlier pages is not revisited. Returns false
// for a glyph larger than a page.
bool FontLibrary::Reserve(int width, int height, int& x, int& y) {
    const int w = width + 2 * k_PaddingPx;
    const int h = height + 2 * k_PaddingPx;
    if (w > k_PageSizePx || h > k_PageSizePx) return false;
    if (!m_Pages.empty() && m_ShelfX + w > k_PageSizePx) {
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_Pages.empty() || m_ShelfY + h > k_PageSizePx) {
        auto page = std::make_shared<UiImage>();
        page->Width = page->Height = k_PageSizePx;
        page->Rgba.assign(static_cast<size_t>(k_PageSizePx) * k_PageSizePx * 4u, 0);
        // White everywhere: the vertex colour tints it and the alpha carries the coverage.
        for (size_t i = 0; i < page->Rgba.size(); i += 4) page->Rgba[i] = page->Rgba[i + 1] = page->Rgba[i + 2] = 255;
        m_Pages.push_back(std::move(page));
        m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    }
    x = m_ShelfX + k_PaddingPx;
    y = m_ShelfY + k_PaddingPx;
    m_ShelfX += w;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

const AtlasGlyph& FontLibrary::Rasterise(FontGlyph glyph, int pixelSize) {
    // Font goes in the bits from 48 up, size in bits 32 to 47 and glyph index in the low 32.
    // Adding 1 turns the no-font value -1 into 0.
    const uint64_t key = (static_cast<uint64_t>(glyph.Font + 1) << 48) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) |
                         static_cast<uint32_t>(glyph.Index);
    if (const auto found = m_Glyphs.find(key); found != m_Glyphs.end()) return found->second;
    // The entry is stored before any early return, so blank glyphs such as a space, and ones that
    // do not fit, are cached as empty and not tried again.
    AtlasGlyph& out = m_Glyphs[key];
    if (glyph.Font < 0 || pixelSize <= 0) return out;
    const LoadedFont& font = *m_Fonts[static_cast<size_t>(glyph.Font)];
    const float scale = font.EmScale(static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font.Info, glyph.Index, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    int atX = 0, atY = 0;
    if (width <= 0 || height <= 0 || !Reserve(width, height, atX, atY)) return out;
    // Reserve places glyphs on the last page only, so back() is the page that atX and atY refer
    // to.
    UiImage& page = *m_Pages.back();
    std::vector<unsigned char> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
    stbtt_MakeGlyphBitmap(&font.Info, coverage.data(), width, height, width, scale, scale, glyph.Index);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            page.Rgba[(static_cast<size_t>(atY + row) * k_PageSizePx + static_cast<size_t>(atX + col)) * 4u + 3u] =
                coverage[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
    ++page.Version;
    const float inv = 1.0f / static_cast<float>(k_PageSizePx);
    // Min and Max are pixel offsets from the glyph's origin on the baseline, with y growing
    // downwards, while UV covers the bitmap without its padding.
    out.Min = {static_cast<float>(x0), static_cast<float>(y0)};
    out.Max = {static_cast<float>(x1), static_cast<float>(y1)};
    out.UV = {atX * inv, atY * inv, (atX + width) * inv, (atY + height) * inv};
    out.Page = static_cast<int>(m_Pages.size()) - 1;
    return out;
}

// The shared pointer keeps a page alive for its holder even after SetFontFiles clears the list.
std::shared_ptr<const UiImage> FontLibrary::Page(int page) const {
    if (page < 0 || page >= static_cast<int>(m_Pages.size())) return nullptr;
    return m_Pages[static_cast<size_t>(page)];
}

} // namespace podium
