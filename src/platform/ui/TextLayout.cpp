/*
 * Turns a string into positioned, coloured glyph quads. LayoutText has ParseRichText split the
 * string into characters with their tints, then a Shaper finds glyphs and advances for one pixel
 * size and cuts the characters into lines, and last each line is aligned and its glyphs
 * rasterised. Measure must run before BreakLines, which sums the advances it left; best fit runs
 * both once per size tried. The character and shaper buffers are static and shared by all calls,
 * so two calls must not overlap.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Font.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
bool ParseHexColor(std::string_view hex, Color& out) {
    // Both lengths leave whole pairs of digits after the '#', so hex[i + 1] stays in range and c
    // never passes 3. With six digits alpha keeps its 1: "#ff8000" gives 1, 0.502, 0, 1.
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return false;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 1, c = 0; i < hex.size(); i += 2, ++c) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

constexpr std::string_view k_Open = "<color=";
constexpr std::string_view k_Close = "</color>";

// Chinese, Japanese and Korean text breaks between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct Line {
    size_t Begin = 0;
    size_t End = 0;   // excluding trailing spaces
    float Width = 0.0f;
};

// Glyphs and Advances run parallel to Chars, and a Line's Begin and End index all three. Chars is
// a reference, so once it is refilled Measure has to run again.
struct Shaper {
    const std::vector<StyledChar>& Chars;
    std::vector<FontGlyph> Glyphs;
    std::vector<float> Advances;   // with the kerning against the previous character
    std::vector<Line> Lines;

    void Measure(float pixelSize) {
        FontLibrary& fonts = FontLibrary::Get();
        Glyphs.resize(Chars.size());
        Advances.resize(Chars.size());
        for (size_t i = 0; i < Chars.size(); ++i) {
            const char32_t c = Chars[i].CodePoint;
            if (c == '\n' || c == '\r') {
                Glyphs[i] = {};
                Advances[i] = 0.0f;
                continue;
            }
            // A tab uses the space's glyph at four times its advance: a 9 pixel space makes a 36
            // pixel tab.
            Glyphs[i] = fonts.Find(c == '\t' ? U' ' : c);
            Advances[i] = fonts.Advance(Glyphs[i], pixelSize) * (c == '\t' ? 4.0f : 1.0f);
            if (i > 0) Advances[i] += fonts.Kerning(Glyphs[i - 1], Glyphs[i], pixelSize);
        }
    }

    // Trailing spaces are cut so that they do not shift centred or right-aligned text, and '\r' so
    // that "\r\n" ends a line as "\n" does. A blank line is kept with width 0 and still takes up
    // height.
    void Emit(size_t begin, size_t end) {
        size_t last = end;
        while (last > begin && (IsSpace(Chars[last - 1].CodePoint) || Chars[last - 1].CodePoint == '\r')) --last;
        float width = 0.0f;
        for (size_t i = begin; i < last; ++i) width += Advances[i];
        Lines.push_back({begin, last, width});
    }

    // Fills each line greedily. At least one line comes out, even for empty text, and a line feed
    // at the very end adds an empty one.
    void BreakLines(bool wrap, float maxWidth) {
        Lines.clear();
        size_t begin = 0;
        size_t breakAt = 0;   // where the next line may start; 0 (or begin): nowhere yet
        float width = 0.0f;
        for (size_t i = 0; i < Chars.size(); ++i) {
            const char32_t c = Chars[i].CodePoint;
            if (c == '\n') {
                Emit(begin, i);
                begin = breakAt = i + 1;
                width = 0.0f;
                continue;
            }
            // Spaces never wrap: they stay at the end of the line they follow, trimmed from its width.
            if (wrap && i > begin && !IsSpace(c) && width + Advances[i] > maxWidth + 0.01f) {
                // Ends the line at the last break seen, or inside the word when there was none. At
                // 10 pixels a character and a width of 50, "aaa bbb" overflows at the second b:
                // "aaa" is emitted, and the first b moves down, so width restarts at 10.
                const size_t next = breakAt > begin ? breakAt : i;
                Emit(begin, next);
                begin = breakAt = next;
                width = 0.0f;
                for (size_t j = begin; j < i; ++j) width += Advances[j];
            }
            width += Advances[i];
            if (IsSpace(c) || BreaksAnywhere(c)) breakAt = i + 1;
            // A space-less CJK character may also start a line: break before it.
            if (i + 1 < Chars.size() && BreaksAnywhere(Chars[i + 1].CodePoint)) breakAt = i + 1;
        }
        Emit(begin, Chars.size());
    }
};

float LineHeightOf(float pixelSize, float spacing) {
    const FontLibrary& fonts = FontLibrary::Get();
    return (fonts.Ascent(pixelSize) + fonts.Descent(pixelSize) + fonts.LineGap(pixelSize)) * spacing;
}

// Leaves the shaper holding the lines of the size tried. Without wrapping the width limit breaks
// nothing, so the widest line is what fails a long text.
bool Fits(Shaper& shaper, const TextStyle& style, float pixelSize, Vector2 size) {
    shaper.Measure(pixelSize);
    shaper.BreakLines(style.Wrap, size.x);
    float widest = 0.0f;
    for (const Line& line : shaper.Lines) widest = std::max(widest, line.Width);
    const float height = LineHeightOf(pixelSize, style.LineSpacing) * static_cast<float>(shaper.Lines.size());
    return widest <= size.x + 0.5f && height <= size.y + 0.5f;
}
} // namespace

// A tag's alpha is scaled by the base colour's, not by the enclosing tag's, so nested alphas do
// not compound.
void ParseRichText(std::string_view text, Color base, bool rich, std::vector<StyledChar>& out) {
    out.clear();
    Color stack[16];
    int depth = 0;
    Color current = base;
    for (size_t i = 0; i < text.size();) {
        if (rich && text[i] == '<') {
            if (text.substr(i, k_Open.size()) == k_Open) {
                const size_t close = text.find('>', i);
                Color tag;
                if (close != std::string_view::npos &&
                    ParseHexColor(text.substr(i + k_Open.size(), close - i - k_Open.size()), tag)) {
                    // Tags deeper than 16 are counted but not saved, so each closing tag still
                    // pairs with its opening one without writing past the stack.
                    if (depth < 16) stack[depth] = current;
                    ++depth;
                    // The tag's alpha multiplies the label's, so a faded label fades its colours too.
                    current = {tag.r, tag.g, tag.b, tag.a * base.a};
                    i = close + 1;
                    continue;
                }
            } else if (depth > 0 && text.substr(i, k_Close.size()) == k_Close) {
                --depth;
                current = depth < 16 ? stack[depth] : current;
                i += k_Close.size();
                continue;
            }
        }
        // Also reached by a '<' that starts no valid tag, or by a closing tag with nothing open:
        // the '<' is kept as text and the rest follows character by character.
        const utf8::Decoded d = utf8::DecodeAt(text, i);
        out.push_back({d.CodePoint, current});
        i += d.Length;
    }
}

void LayoutText(std::string_view text, const TextStyle& style, Vector2 size, TextLayoutResult& out) {
    out.Quads.clear();
    out.LineCount = 0;
    out.Width = out.Height = 0.0f;
    // Labels that change every frame (a stopwatch) reuse these instead of allocating.
    static std::vector<StyledChar> chars;
    static Shaper shaper{chars, {}, {}, {}};
    ParseRichText(text, style.BaseColor, style.RichText, chars);

    float pixelSize = std::max(1.0f, std::round(style.PixelSize));
    if (style.BestFit) {
        // The bounds may come in either order and are rounded inwards to whole pixels: 10.5 and
        // 40.2 search 11 to 40. If no whole size lies between them, high is raised to low.
        int low = std::max(1, static_cast<int>(std::ceil(std::min(style.MinPixelSize, style.MaxPixelSize))));
        int high = std::max(low, static_cast<int>(std::floor(std::max(style.MinPixelSize, style.MaxPixelSize))));
        // The largest size that fits; the smallest bound when none does.
        int best = low;
        // A binary search, which relies on smaller sizes fitting whenever a larger one does.
        // Bounds of 10 and 40 take at most five trials instead of 31.
        while (low <= high) {
            const int mid = (low + high) / 2;
            if (Fits(shaper, style, static_cast<float>(mid), size)) {
                best = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        pixelSize = static_cast<float>(best);
    }
    // Needed after best fit too: the last size tried may not be the one chosen.
    shaper.Measure(pixelSize);
    shaper.BreakLines(style.Wrap, size.x);

    FontLibrary& fonts = FontLibrary::Get();
    const float lineHeight = LineHeightOf(pixelSize, style.LineSpacing);
    const float ascent = fonts.Ascent(pixelSize);
    // Each line's glyph box is centred in its line height, so line gap and extra spacing are split
    // above and below. With ascent 30, descent 10 and line height 50, the baseline is 5 + 30 = 35
    // below the line's top.
    const float glyphHeight = ascent + fonts.Descent(pixelSize);
    const float total = lineHeight * static_cast<float>(shaper.Lines.size());
    // Relies on the order of TextAlignment, three columns to a row: BottomLeft is 6, giving column
    // 0 and row 2.
    const int column = static_cast<int>(style.Alignment) % 3;   // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(style.Alignment) / 3;      // 0 top, 1 middle, 2 bottom
    const float top = row == 0 ? 0.0f : row == 1 ? (size.y - total) * 0.5f : size.y - total;

    out.PixelSize = pixelSize;
    out.LineCount = static_cast<int>(shaper.Lines.size());
    out.Height = total;
    const int rasterSize = static_cast<int>(pixelSize);
    for (size_t l = 0; l < shaper.Lines.size(); ++l) {
        const Line& line = shaper.Lines[l];
        out.Width = std::max(out.Width, line.Width);
        float pen = column == 0 ? 0.0f : column == 1 ? (size.x - line.Width) * 0.5f : size.x - line.Width;
        // Whole pixels keep the rasterised glyphs sharp.
        const float baseline = std::round(top + lineHeight * static_cast<float>(l) + (lineHeight - glyphHeight) * 0.5f + ascent);
        for (size_t i = line.Begin; i < line.End; ++i) {
            const AtlasGlyph& glyph = fonts.Rasterise(shaper.Glyphs[i], rasterSize);
            // A glyph without an atlas page adds no quad but still moves the pen. The pen itself
            // stays unrounded, so rounding errors do not add up along the line.
            if (glyph.Page >= 0) {
                const Vector2 origin{std::round(pen), baseline};
                out.Quads.push_back({origin + glyph.Min, origin + glyph.Max, glyph.UV, chars[i].Tint, glyph.Page,
                                     static_cast<int>(l)});
            }
            pen += shaper.Advances[i];
        }
    }
}

} // namespace podium
