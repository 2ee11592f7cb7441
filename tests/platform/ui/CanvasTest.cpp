/*
 * Checks how a canvas turns units into window pixels, first as bare arithmetic and then through a
 * real draw list. The first two tests call the scale and rectangle functions directly on tables of
 * cases. The fixture tests build objects under a canvas, have the UI system build a draw list for
 * a given window size, and read back vertices, batches or screen rectangles. Building the list is
 * also what brings positions up to date, so it has to come before anything is read.
 */
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

#include <algorithm>

namespace podium {
namespace {

using testing::UiTest;

TEST(CanvasScale, FollowsTheWindowFromTheReferenceResolution) {
    struct Case {
        Vector2 Window;
        float Match;
        float Scale;
    };
    // The canvas keeps its default reference size, which these numbers put at 1920 x 1080. Match 0
    // takes the width ratio and 1 the height ratio. Between them the blend is of ratios, not a
    // plain average: widths at 2 and heights at 0.5 give 1 at halfway, where averaging would give
    // 1.25.
    const Case cases[] = {
        {{1920.0f, 1080.0f}, 1.0f, 1.0f},
        {{1280.0f, 720.0f}, 1.0f, 2.0f / 3.0f},
        {{3840.0f, 2160.0f}, 0.0f, 2.0f},
        {{2560.0f, 1080.0f}, 1.0f, 1.0f},            // a wider phone: the height decides
        {{2560.0f, 1080.0f}, 0.0f, 2560.0f / 1920.0f},
        {{3840.0f, 540.0f}, 0.5f, 1.0f},             // twice as wide, half as high: halfway keeps 1
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(canvas.ScaleFor(c.Window), c.Scale, 1e-4f) << c.Window.x << "x" << c.Window.y << " match " << c.Match;
    }
    // Expanding takes the smaller of the two ratios, so the whole reference area still fits. For
    // 1280 x 960 they are 0.667 and 0.889, and 0.667 wins although the match setting of 1 would
    // pick the height.
    const Case expanding[] = {
        {{1920.0f, 1080.0f}, 1.0f, 1.0f},
        {{2560.0f, 1080.0f}, 1.0f, 1.0f},                 // wider: the height decides
        {{1280.0f, 960.0f}, 1.0f, 1280.0f / 1920.0f},     // squarer: the width decides
        {{1280.0f, 720.0f}, 0.0f, 2.0f / 3.0f},           // the match setting plays no part
    };
    for (const Case& c : expanding) {
        Canvas canvas;
        canvas.ScaleMode = CanvasScaleMode::Expand;
        canvas.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(canvas.ScaleFor(c.Window), c.Scale, 1e-4f) << "expand " << c.Window.x << "x" << c.Window.y;
    }
    // In this mode the factor is returned as set, whatever the window.
    Canvas fixed;
    fixed.ScaleMode = CanvasScaleMode::ConstantPixelSize;
    fixed.ScaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(fixed.ScaleFor({800.0f, 600.0f}), 1.5f);
}

// The parent starts away from the origin, so a result that forgot to add its corner would fail.
TEST(RectTransformRect, PlacesByAnchorsPivotAndScale) {
    const UiRect parent{100.0f, 50.0f, 1000.0f, 500.0f};
    struct Case {
        const char* Name;
        Vector2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
        float Scale;
        UiRect Expected;
    };
    // Size is the anchor span of the parent plus the scaled size delta; the pivot point of that
    // box then lands on the anchor plus the scaled position. For the bottom-right case the anchor
    // is (1100, 550), moved in to (1090, 530), and taking off the full 200 x 100 gives (890, 430).
    // With anchors apart, the delta adds to the span: 1000 - 40 = 960.
    const Case cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f}, 1.0f,
         {500.0f, 250.0f, 200.0f, 100.0f}},
        {"bottom-right corner, pivot there, moved in", {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -20.0f},
         {200.0f, 100.0f}, 1.0f, {890.0f, 430.0f, 200.0f, 100.0f}},
        {"scaled canvas units", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 10.0f}, {100.0f, 100.0f}, 0.5f,
         {105.0f, 55.0f, 50.0f, 50.0f}},
        {"stretched with a margin", {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-40.0f, -20.0f}, 1.0f,
         {120.0f, 60.0f, 960.0f, 480.0f}},
        {"left strip of the parent", {0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 1.0f,
         {100.0f, 50.0f, 250.0f, 500.0f}},
    };
    for (const Case& c : cases) {
        RectTransform t;
        t.AnchorMin = c.AnchorMin;
        t.AnchorMax = c.AnchorMax;
        t.Pivot = c.Pivot;
        t.AnchoredPosition = c.Position;
        t.SizeDelta = c.SizeDelta;
        EXPECT_EQ(t.ComputeRect(parent, c.Scale), c.Expected) << c.Name;
    }
    // The margins are left, top, right and bottom: the width is 1000 - 10 - 30 = 960, the height
    // 500 - 20 - 40 = 440.
    RectTransform margins;
    margins.Stretch(10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(margins.ComputeRect(parent, 1.0f), (UiRect{110.0f, 70.0f, 960.0f, 440.0f}));
}

class CanvasDrawTest : public UiTest {
protected:
    // The colours of the quads of the draw list in order, one per quad.
    static std::vector<Vector4> QuadColours(const UiDrawList& list) {
        std::vector<Vector4> out;
        // A quad is four vertices in a row, so its first vertex stands for it.
        for (size_t i = 0; i < list.Vertices.size(); i += 4) out.push_back(list.Vertices[i].Color);
        return out;
    }
};

TEST_F(CanvasDrawTest, CanvasesDrawInSortOrderAndChildrenOverParents) {
    Image* back = MakeBox("Back", {300.0f, 300.0f}, {200.0f, 200.0f});
    back->ImageColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Image* front = MakeBox("Front", {50.0f, 50.0f}, {20.0f, 20.0f}, back->GetGameObject());
    front->ImageColor = {0.0f, 1.0f, 0.0f, 1.0f};
    // Created after the boxes yet expected first in the list, so creation order cannot pass for
    // sort order.
    Canvas* below = MakeCanvas("Below", -3);
    GameObject* panel = below->GetGameObject()->GetScene()->CreateObject("Panel", below->GetGameObject());
    panel->AddComponent<Image>()->ImageColor = {0.0f, 0.0f, 1.0f, 1.0f};
    // Were the inactive image drawn, its quad would add a fourth colour and break the exact
    // comparison below.
    GameObject* hidden = m_Canvas->GetGameObject()->GetScene()->CreateObject("Hidden", m_Canvas->GetGameObject());
    hidden->AddComponent<Image>();
    hidden->SetActive(false);

    UiDrawList list;
    UiSystem::Get().BuildDrawList(list, {1280.0f, 720.0f});
    EXPECT_EQ(QuadColours(list), (std::vector<Vector4>{{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}));
    // Plain quads share one batch; the canvas below fills the window.
    ASSERT_EQ(list.Batches.size(), 1u);
    // Three quads of two triangles each, 3 x 6 indices. Their vertices start at 0 for the panel, 4
    // for the back box and 8 for the front one.
    EXPECT_EQ(list.Batches[0].IndexCount, 18u);
    EXPECT_EQ(list.Vertices[0].Position, Vector2(0.0f, 0.0f));
    EXPECT_EQ(list.Vertices[2].Position, Vector2(1280.0f, 720.0f));
    // Canvas units scale to the window: the box centred at 300 of 1920 is at 200 of 1280.
    EXPECT_NEAR(list.Vertices[4].Position.x, (300.0f - 100.0f) * 2.0f / 3.0f, 1e-3f);
    // The child sits inside its parent: 50 units in from the parent's corner, less half its size.
    EXPECT_NEAR(list.Vertices[8].Position.x, (200.0f + 40.0f) * 2.0f / 3.0f, 1e-3f);

    // The same list is passed again and must hold just the new frame: leftover quads would make
    // the colours longer than three.
    below->SortOrder = 3;
    UiSystem::Get().BuildDrawList(list, {1280.0f, 720.0f});
    EXPECT_EQ(QuadColours(list), (std::vector<Vector4>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}));

    below->GetGameObject()->SetActive(false);
    UiSystem::Get().BuildDrawList(list, {1280.0f, 720.0f});
    EXPECT_EQ(QuadColours(list).size(), 2u) << "a hidden canvas draws nothing";
}

// The colour tag must yield no quads of its own: "Go!" is three glyphs, hence 12 vertices, and the
// exclamation mark starting at vertex 8 is back to the default white.
TEST_F(CanvasDrawTest, TextDrawsFromTheFontAtlasAtTheCanvasScale) {
    GameObject* label = m_Canvas->GetGameObject()->GetScene()->CreateObject("Label", m_Canvas->GetGameObject());
    label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 100.0f});
    auto* text = label->AddComponent<Text>();
    text->Value = "<color=#ff0000ff>Go</color>!";
    text->FontSize = 60.0f;

    UiDrawList list;
    UiSystem::Get().BuildDrawList(list, {960.0f, 540.0f});
    ASSERT_EQ(list.Vertices.size(), 12u);
    ASSERT_EQ(list.Batches.size(), 1u);
    ASSERT_TRUE(list.Batches[0].Image);
    EXPECT_EQ(list.Vertices[0].Color, Vector4(1, 0, 0, 1));
    EXPECT_EQ(list.Vertices[8].Color, Vector4(1, 1, 1, 1));
    // The box is passed in pixels, 800 x 100 units at scale 0.5.
    EXPECT_EQ(text->LayoutFor({400.0f, 50.0f}, 0.5f).PixelSize, 30.0f) << "60 units at half scale";
    // Centred in the window.
    float minX = 1e9f, maxX = -1e9f;
    for (const UiVertex& v : list.Vertices) {
        minX = std::min(minX, v.Position.x);
        maxX = std::max(maxX, v.Position.x);
    }
    EXPECT_NEAR((minX + maxX) * 0.5f, 480.0f, 3.0f);
}

TEST_F(CanvasDrawTest, LayoutGroupsPlaceTheShownChildrenInOrder) {
    // A 1000 x 600 list at the canvas's top-left corner, in a 1920 x 1080 window (scale 1).
    GameObject* list = m_Canvas->GetGameObject()->GetScene()->CreateObject("List", m_Canvas->GetGameObject());
    list->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {0.0f, 0.0f}, {1000.0f, 600.0f}, {0.0f, 0.0f});
    auto* group = list->AddComponent<LayoutGroup>();
    group->Spacing = {10.0f, 20.0f};
    group->Padding = {5.0f, 7.0f, 5.0f, 0.0f};
    // Heights grow by 10 per entry, 100 to 130, so the vertical case shows whose height was added
    // up.
    RectTransform* entries[4];
    for (int i = 0; i < 4; ++i) {
        GameObject* entry = list->GetScene()->CreateObject("Entry" + std::to_string(i), list);
        entries[i] = entry->AddComponent<RectTransform>();
        entries[i]->SizeDelta = {300.0f, 100.0f + 10.0f * i};
    }
    entries[1]->GetGameObject()->SetActive(false);   // hidden entries take no place
    auto minOf = [](const RectTransform* t) { return t->ScreenRect().Min(); };

    struct Case {
        LayoutDirection Direction;
        int Columns;
        Vector2 Expected[3];   // entries 0, 2, 3
    };
    // In the vertical case entry 3 starts at 7 + 100 + 20 + 120 + 20 = 267; had the hidden entry 1
    // been counted, entry 2 would already be at 257. The grid steps by cell size plus spacing
    // instead of the entries' own sizes, so with two columns the third shown entry wraps to y =
    // 177.
    const Case cases[] = {
        {LayoutDirection::Vertical, 0, {{5, 7}, {5, 7 + 100 + 20}, {5, 7 + 100 + 20 + 120 + 20}}},
        {LayoutDirection::Horizontal, 0, {{5, 7}, {5 + 310, 7}, {5 + 620, 7}}},
        // 200-wide cells: (1000 - 10 + 10) / 210 fits 4 in a row.
        {LayoutDirection::Grid, 0, {{5, 7}, {5 + 210, 7}, {5 + 420, 7}}},
        {LayoutDirection::Grid, 2, {{5, 7}, {5 + 210, 7}, {5, 7 + 150 + 20}}},
    };
    UiDrawList drawList;
    for (const Case& c : cases) {
        group->Direction = c.Direction;
        group->Columns = c.Columns;
        group->CellSize = {200.0f, 150.0f};
        // Lays the children out anew for this case; the rectangles compared below come from this
        // call, and the draw list itself is not looked at.
        UiSystem::Get().BuildDrawList(drawList, {1920.0f, 1080.0f});
        const RectTransform* shown[3] = {entries[0], entries[2], entries[3]};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(minOf(shown[i]), c.Expected[i]) << static_cast<int>(c.Direction) << " columns " << c.Columns << " entry " << i;
    }
}

} // namespace
} // namespace podium
