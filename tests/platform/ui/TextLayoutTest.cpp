/*
 * Checks the two steps from a label's string to glyph quads: parsing colour tags into tinted
 * characters, and laying those out in a box with wrapping, alignment and a fitted size. The
 * parsing tests are plain tests, while the layout tests share a fixture that insists on two loaded
 * fonts. Layout is mostly judged by line counts, reported widths and the box around the drawn
 * quads, with tolerances in place of exact glyph positions.
 */
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace podium {
namespace {

const Color k_White{1.0f, 1.0f, 1.0f, 1.0f};
const Color k_Red{1.0f, 0.0f, 0.0f, 1.0f};

// Drops the tints, so that a case can compare just the characters that remain visible.
std::u32string CodePoints(const std::vector<StyledChar>& chars) {
    std::u32string out;
    for (const StyledChar& c : chars) out += c.CodePoint;
    return out;
}

TEST(RichText, ReadsColourTagsAndShowsAnythingElseAsItIs) {
    struct Case {
        const char* Text;
        bool Rich;
        std::u32string Shown;
    };
    // A tag vanishes only when it is understood. A closing tag is hidden if it ends an accepted
    // colour; after a rejected opening tag, or with none before it, it stays as text. With rich
    // text off, even a valid tag is shown.
    const Case cases[] = {
        {"a<color=#ff0000ff>b</color>c", true, U"abc"},
        {"<color=#00ff00>six digits</color>", true, U"six digits"},
        {"<color=red>x</color>", true, U"<color=red>x</color>"},   // not a colour we read: both tags shown
        {"<color=#ff00zz>x", true, U"<color=#ff00zz>x"},
        {"</color>stray", true, U"</color>stray"},
        {"<color=#ff0000ff>unclosed", true, U"unclosed"},
        {"<color=#ff0000ff>r</color>", false, U"<color=#ff0000ff>r</color>"},
        {"日本語 한국어 Ж", true, U"日本語 한국어 Ж"},
    };
    // One vector serves every case, so the parser has to replace its contents; appending would
    // make the second case fail.
    std::vector<StyledChar> chars;
    for (const Case& c : cases) {
        ParseRichText(c.Text, k_White, c.Rich, chars);
        EXPECT_EQ(CodePoints(chars), c.Shown) << c.Text;
    }
}

TEST(RichText, TagsNestAndTheLabelsAlphaFadesThem) {
    std::vector<StyledChar> chars;
    const Color halfWhite{1.0f, 1.0f, 1.0f, 0.5f};
    ParseRichText("a<color=#ff0000ff>b<color=#0000ff80>c</color>d</color>e", halfWhite, true, chars);
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_EQ(chars[0].Tint, halfWhite);
    EXPECT_EQ(chars[1].Tint, (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(chars[2].Tint.b, 1.0f);
    EXPECT_FLOAT_EQ(chars[2].Tint.r, 0.0f);
    // The tag's alpha is multiplied by the label's: 0x80 is 128, so 128 / 255 * 0.5 is about
    // 0.251.
    EXPECT_NEAR(chars[2].Tint.a, 0.5f * 128.0f / 255.0f, 1e-5f);
    // Closing the inner tag returns to the enclosing red, not to the label's own colour, so open
    // colours have to be kept as a stack.
    EXPECT_EQ(chars[3].Tint, (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(chars[4].Tint, halfWhite);
}

class TextLayoutTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on font indices
    // 0 and 1.
    void SetUp() override { ASSERT_EQ(FontLibrary::Get().FontCount(), 2) << "both system fonts are needed"; }

    static TextLayoutResult Layout(const std::string& text, TextStyle style, Vector2 size) {
        TextLayoutResult result;
        LayoutText(text, style, size, result);
        return result;
    }
    // Starts inside out, so the first quad sets both corners. With no quads it stays that way and
    // Max.x is hugely negative, which satisfies any upper limit; an overflow check therefore needs
    // another check that something was laid out.
    struct Bounds {
        Vector2 Min{1e9f};
        Vector2 Max{-1e9f};
    };
    // The box around every glyph drawn.
    static Bounds BoundsOf(const TextLayoutResult& r) {
        Bounds b;
        for (const TextQuad& q : r.Quads) {
            b.Min = glm::min(b.Min, q.Min);
            b.Max = glm::max(b.Max, q.Max);
        }
        return b;
    }
};

TEST_F(TextLayoutTest, EachScriptFindsAFontThatHasIt) {
    const FontLibrary& fonts = FontLibrary::Get();
    struct Case {
        char32_t CodePoint;
        int Font;
    };
    // Latin, Cyrillic and Greek are expected from font 0, and Chinese, Japanese and Korean from
    // font 1.
    const Case cases[] = {{U'A', 0}, {U'é', 0}, {U'Ж', 0}, {U'ω', 0}, {U'赛', 1}, {U'レ', 1}, {U'경', 1}};
    for (const Case& c : cases) {
        const FontGlyph glyph = fonts.Find(c.CodePoint);
        EXPECT_EQ(glyph.Font, c.Font) << static_cast<uint32_t>(c.CodePoint);
        // Index 0 is the missing-glyph box in TrueType and OpenType fonts, so a fallback to it has
        // to fail the test.
        EXPECT_NE(glyph.Index, 0) << static_cast<uint32_t>(c.CodePoint);
    }
}

TEST_F(TextLayoutTest, GlyphsOfEveryScriptAreRasterisedWithTheirColour) {
    TextStyle style;
    style.Alignment = TextAlignment::TopLeft;
    const TextLayoutResult r = Layout("A<color=#ff0000ff>Ж赛</color>경", style, {800.0f, 100.0f});
    // Four visible characters give four quads; the tags add none.
    ASSERT_EQ(r.Quads.size(), 4u);
    EXPECT_EQ(r.Quads[0].Tint, k_White);
    EXPECT_EQ(r.Quads[1].Tint, k_Red);
    EXPECT_EQ(r.Quads[2].Tint, k_Red);
    EXPECT_EQ(r.Quads[3].Tint, k_White);
    for (size_t i = 1; i < r.Quads.size(); ++i) EXPECT_GT(r.Quads[i].Min.x, r.Quads[i - 1].Min.x) << i;
    // The atlas holds coverage where the glyph's quad points.
    const TextQuad& glyph = r.Quads[2];
    const auto page = FontLibrary::Get().Page(glyph.Page);
    ASSERT_TRUE(page);
    int covered = 0;
    // UV holds the left, top, right and bottom edges as fractions of the page, so multiplying by
    // the page size gives texel bounds.
    const int x0 = static_cast<int>(glyph.UV.x * page->Width), x1 = static_cast<int>(glyph.UV.z * page->Width);
    const int y0 = static_cast<int>(glyph.UV.y * page->Height), y1 = static_cast<int>(glyph.UV.w * page->Height);
    // Offset 3 is the alpha byte, where coverage is kept, and the comparison adds 1 for each texel
    // more than about half covered.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += page->Rgba[(static_cast<size_t>(y) * page->Width + x) * 4 + 3] > 128;
    EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 10);
}

TEST_F(TextLayoutTest, BreaksLinesAtLineFeedsAndWrapsBetweenWords) {
    TextStyle style;
    style.PixelSize = 30.0f;
    style.Alignment = TextAlignment::TopLeft;
    // The localized labels break lines with LF then CR: one break, not two.
    EXPECT_EQ(Layout("first\n\rsecond", style, {800.0f, 300.0f}).LineCount, 2);
    EXPECT_EQ(Layout("one two three four five six", style, {200.0f, 300.0f}).LineCount, 1) << "no wrapping";

    style.Wrap = true;
    const TextLayoutResult wrapped = Layout("one two three four five six", style, {200.0f, 300.0f});
    EXPECT_GT(wrapped.LineCount, 1);
    // The drawn glyphs and the reported width are checked separately, because either could exceed
    // the limit without the other.
    EXPECT_LE(BoundsOf(wrapped).Max.x, 200.0f);
    EXPECT_LE(wrapped.Width, 200.0f);
    // Every word stays whole: the glyph count equals the letters.
    EXPECT_EQ(wrapped.Quads.size(), std::string("onetwothreefourfivesix").size());

    // Chinese, Japanese and Korean text wraps without spaces.
    const TextLayoutResult cjk = Layout("赛车比赛开始了赛车比赛开始了", style, {200.0f, 300.0f});
    EXPECT_GT(cjk.LineCount, 1);
    EXPECT_LE(BoundsOf(cjk).Max.x, 200.0f);

    // A word longer than the line is cut where it overflows.
    const TextLayoutResult longWord = Layout("abcdefghijklmnopqrstuvwxyz", style, {100.0f, 300.0f});
    // More than two lines shows that the word is cut repeatedly, not just once at the first
    // overflow.
    EXPECT_GT(longWord.LineCount, 2);
    EXPECT_LE(BoundsOf(longWord).Max.x, 100.0f);
}

TEST_F(TextLayoutTest, AlignsTheBlockInsideTheRectangle) {
    const Vector2 size{600.0f, 200.0f};
    struct Case {
        TextAlignment Alignment;
        int Column;   // 0 left, 1 centre, 2 right
        int Row;      // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAlignment::TopLeft, 0, 0}, {TextAlignment::Center, 1, 1}, {TextAlignment::BottomRight, 2, 2},
        {TextAlignment::Top, 1, 0},     {TextAlignment::Right, 2, 1},  {TextAlignment::BottomLeft, 0, 2},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.PixelSize = 40.0f;
        style.Alignment = c.Alignment;
        const TextLayoutResult r = Layout("Podium", style, size);
        const Bounds b = BoundsOf(r);
        // The gaps between the drawn glyphs and the rectangle's edges. As y grows downwards, the
        // top gap is the smallest y itself.
        const float left = b.Min.x, right = size.x - b.Max.x, top = b.Min.y, bottom = size.y - b.Max.y;
        const int name = static_cast<int>(c.Alignment);
        if (c.Column == 0) {
            EXPECT_LT(left, 6.0f) << name;
        }
        if (c.Column == 1) {
            EXPECT_NEAR(left, right, 6.0f) << name;
        }
        if (c.Column == 2) {
            EXPECT_LT(right, 6.0f) << name;
        }
        if (c.Row == 0) {
            EXPECT_LT(top, 20.0f) << name;
        }
        if (c.Row == 1) {
            // Rows get a wider tolerance than columns because a line's height includes room the
            // letters don't fill: "Podium", for one, has no descender.
            EXPECT_NEAR(top, bottom, 20.0f) << name;
        }
        if (c.Row == 2) {
            EXPECT_LT(bottom, 20.0f) << name;
        }
        // For top and bottom rows the opposite gap must also exceed half of the 200-unit height,
        // so the text can't sit near the middle.
        if (c.Row != 1) {
            EXPECT_GT(c.Row == 0 ? bottom : top, 100.0f) << name;
        }
    }
}

TEST_F(TextLayoutTest, BestFitChoosesTheLargestSizeThatFits) {
    TextStyle style;
    style.BestFit = true;
    style.MinPixelSize = 8.0f;
    style.MaxPixelSize = 60.0f;
    EXPECT_EQ(Layout("Go", style, {400.0f, 100.0f}).PixelSize, 60.0f) << "room to spare: the largest";

    const Vector2 box{300.0f, 50.0f};
    const TextLayoutResult shrunk = Layout("A rather long line of text", style, box);
    EXPECT_LT(shrunk.PixelSize, 60.0f);
    EXPECT_GT(shrunk.PixelSize, 8.0f);
    // Half a unit of slack allows for rounding in the measured width.
    EXPECT_LE(shrunk.Width, box.x + 0.5f);
    TextStyle bigger = style;
    bigger.BestFit = false;
    // Being below the maximum doesn't prove the size is the largest possible. Laying out the same
    // text one pixel bigger, with fitting off, has to overflow the 300-unit width.
    bigger.PixelSize = shrunk.PixelSize + 1.0f;
    EXPECT_GT(Layout("A rather long line of text", bigger, box).Width, box.x) << "one size up no longer fits";

    // When even the minimum doesn't fit, the minimum is used and the text may overflow; it is not
    // shrunk further.
    EXPECT_EQ(Layout("A text that can never fit in so small a box", style, {20.0f, 5.0f}).PixelSize, 8.0f);
}

} // namespace
} // namespace podium
