#pragma once
// Shaping a label's string into glyph quads: rich-text colour tags, lines broken at line feeds and,
// when wrapping, between words (and between any two Chinese, Japanese or Korean characters),
// alignment inside the rectangle, and best fit (the largest size between two bounds that fits).
#include "platform/core/Math.h"

#include <string_view>
#include <vector>

namespace podium {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct StyledChar {
    char32_t CodePoint = 0;
    Color Tint;
};

// Decodes `text`, reading <color=#rrggbbaa>, <color=#rrggbb> and </color> (nested) when `rich`
// is set; a tag that does not read as one is shown as it is. Reuses `out`'s storage.
void ParseRichText(std::string_view text, Color base, bool rich, std::vector<StyledChar>& out);

struct TextStyle {
    float PixelSize = 36.0f;
    TextAlignment Alignment = TextAlignment::Center;
    bool Wrap = false;
    bool RichText = true;
    float LineSpacing = 1.0f;
    Color BaseColor;
    bool BestFit = false;
    float MinPixelSize = 10.0f;
    float MaxPixelSize = 40.0f;
};

struct TextQuad {
    Vector2 Min{0.0f};   // pixels from the rectangle's top-left corner
    Vector2 Max{0.0f};
    Vector4 UV{0.0f};
    Color Tint;
    int Page = 0;        // atlas page of the font library
    int Line = 0;
};

struct TextLayoutResult {
    std::vector<TextQuad> Quads;
    float PixelSize = 0.0f;    // the size used (best fit chooses it)
    int LineCount = 0;
    float Width = 0.0f;        // of the widest line
    float Height = 0.0f;       // of all lines
};

// Lays `text` out in a rectangle of `size` pixels, rasterising the glyphs it needs.
void LayoutText(std::string_view text, const TextStyle& style, Vector2 size, TextLayoutResult& out);

} // namespace podium
