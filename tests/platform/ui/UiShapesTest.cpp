// Rounded panels, their borders and soft shadows, outlined text, the press feedback of widgets and
// the screens' entrance, as the draw list carries them to the renderer.
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountingText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace podium::testing {
namespace {

// The covered area and the colour-weighted area (alpha times area) of a list's triangles.
struct Coverage {
    // Each triangle adds its full area, so a spot covered by two overlapping triangles counts
    // twice.
    double Area = 0.0;
    double Alpha = 0.0;
    // Starts inside out, so that the first vertex replaces both corners; an empty list leaves Low
    // above High.
    Vector2 Low{1e9f}, High{-1e9f};
};
// Sums over the indexed triangles, so a vertex that no index names counts for nothing. Testing i +
// 2 against the size handles an empty list and skips an incomplete last triple without an unsigned
// underflow.
Coverage Measure(const UiDrawList& list) {
    Coverage c;
    for (size_t i = 0; i + 2 < list.Indices.size(); i += 3) {
        const UiVertex& a = list.Vertices[list.Indices[i]];
        const UiVertex& b = list.Vertices[list.Indices[i + 1]];
        const UiVertex& d = list.Vertices[list.Indices[i + 2]];
        // Half the cross product of two edges; the absolute value makes the winding irrelevant.
        const double area = 0.5 * std::abs((b.Position.x - a.Position.x) * (d.Position.y - a.Position.y) -
                                           (d.Position.x - a.Position.x) * (b.Position.y - a.Position.y));
        c.Area += area;
        // Alpha runs linearly across a triangle, so its corner average times the area is the exact
        // integral. An area of 12 with corner alphas 0.5, 0.5 and 0 adds 4.
        c.Alpha += area * (a.Color.w + b.Color.w + d.Color.w) / 3.0;
        for (const UiVertex* v : {&a, &b, &d}) {
            c.Low = glm::min(c.Low, v->Position);
            c.High = glm::max(c.High, v->Position);
        }
    }
    return c;
}

// Whether a point lies inside any triangle of the list.
bool Covers(const UiDrawList& list, Vector2 p) {
    // The sign tells on which side of the line from a to b the point q lies; zero means on the
    // line.
    auto side = [](Vector2 a, Vector2 b, Vector2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (size_t i = 0; i + 2 < list.Indices.size(); i += 3) {
        const Vector2 a = list.Vertices[list.Indices[i]].Position, b = list.Vertices[list.Indices[i + 1]].Position,
                      c = list.Vertices[list.Indices[i + 2]].Position;
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // Accepting all signs of either kind allows both windings, and counting zero takes in
        // points on an edge.
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

TEST(UiShapes, ARoundedRectangleLosesItsCornersAndKeepsTheRest) {
    struct Case {
        float Radius;
        float Width, Height;
    };
    // Square corners, an ordinary radius, one of exactly half the height, and one far too large
    // that has to come out like 50.
    for (const Case c : {Case{0.0f, 200.0f, 100.0f}, Case{20.0f, 200.0f, 100.0f}, Case{50.0f, 200.0f, 100.0f}, Case{400.0f, 200.0f, 100.0f}}) {
        SCOPED_TRACE(c.Radius);
        UiDrawList list;
        const UiRect rect{10.0f, 20.0f, c.Width, c.Height};
        ui::AppendRoundedRect(list, nullptr, rect, {0, 0, 1, 1}, c.Radius, {1, 1, 1, 1}, 0.0f);
        const float r = std::min(c.Radius, 50.0f);  // held to half the shorter side
        // Each corner loses an r by r square less its quarter circle, (4 - pi) r² for all four. A
        // radius of 20 takes about 343 from 20000.
        const double expected = c.Width * c.Height - (4.0 - 3.14159265) * r * r;
        // The slack is for the arcs, which triangles can only approximate.
        EXPECT_NEAR(Measure(list).Area, expected, expected * 0.01 + 1.0);
        // One unit in from both edges is inside only when the corner is square: at radius 20 that
        // point is about 26.9 from the arc's centre.
        EXPECT_EQ(Covers(list, {rect.X + 1.0f, rect.Y + 1.0f}), r < 1.0f) << "the corner itself";
        EXPECT_TRUE(Covers(list, rect.Center()));
        EXPECT_TRUE(Covers(list, {rect.X + r + 1.0f, rect.Y + 1.0f})) << "the straight edge past the corner";
        // The batches' counts have to add up to the whole index list.
        uint32_t indices = 0;
        for (const UiBatch& batch : list.Batches) indices += batch.IndexCount;
        EXPECT_EQ(indices, list.Indices.size());
    }
}

TEST(UiShapes, AFeatheredEdgeFadesOutsideTheShapeOnly) {
    UiDrawList list;
    const UiRect rect{0.0f, 0.0f, 300.0f, 200.0f};
    ui::AppendRoundedRect(list, nullptr, rect, {0, 0, 1, 1}, 30.0f, {0, 0, 0, 0.5f}, 24.0f);
    const Coverage c = Measure(list);
    // The bounds grow by the full feather of 24 on each side, here to -24 on the left and 200 + 24
    // at the bottom.
    EXPECT_NEAR(c.Low.x, -24.0f, 0.01f);
    EXPECT_NEAR(c.High.y, 224.0f, 0.01f);
    const double solid = 300.0 * 200.0 - (4.0 - 3.14159265) * 30.0 * 30.0;
    // The shape keeps its full alpha; the ring outside adds about half its area's worth.
    EXPECT_GT(c.Alpha, solid * 0.5);
    // An upper bound of about 37198. The fading ring is taken at half weight: four strips 24 wide
    // plus the corner ring between radii 30 and 54. The strips are counted along the full sides,
    // though the straight edges are shorter, which leaves some room.
    EXPECT_LT(c.Alpha, (solid + 0.5 * (2.0 * (300 + 200) * 24.0 + 3.14159 * (54.0 * 54.0 - 30.0 * 30.0))) * 0.5 + 1.0);
}

TEST(UiShapes, ABorderIsARingOfItsWidthInsideTheEdge) {
    UiDrawList list;
    const UiRect rect{0.0f, 0.0f, 400.0f, 200.0f};
    ui::AppendRoundedBorder(list, rect, 40.0f, 6.0f, {1, 1, 1, 1});
    const Coverage c = Measure(list);
    const double outer = 400.0 * 200.0 - (4.0 - 3.14159265) * 40.0 * 40.0;
    // The hole is smaller by the border's width on every side, 400 - 12 by 200 - 12, and its
    // radius shrinks by the same 6, so the ring keeps its width round the corners.
    const double inner = 388.0 * 188.0 - (4.0 - 3.14159265) * 34.0 * 34.0;
    EXPECT_NEAR(c.Area, outer - inner, (outer - inner) * 0.02);
    EXPECT_FALSE(Covers(list, rect.Center()));
    // Halfway into the 6 wide band along the top edge.
    EXPECT_TRUE(Covers(list, {200.0f, 3.0f}));
}

class UiLook : public UiTest {};

TEST_F(UiLook, PanelsDrawTheirShadowFirstThenTheShapeThenTheBorder) {
    Image* panel = MakeBox("Panel", {500.0f, 400.0f}, {400.0f, 300.0f});
    UiDrawList plain;
    UiSystem::Get().BuildDrawList(plain, {1920.0f, 1080.0f});
    EXPECT_EQ(plain.Vertices.size(), 4u) << "a plain image stays one quad";
    panel->CornerRadius = 30.0f;
    panel->ShadowSize = 40.0f;
    panel->ShadowOffset = {0.0f, 20.0f};
    panel->BorderWidth = 4.0f;
    panel->BorderColor = {1, 1, 1, 0.5f};
    UiDrawList styled;
    UiSystem::Get().BuildDrawList(styled, {1920.0f, 1080.0f});
    const Coverage all = Measure(styled);
    // The panel ends at y 550 and its shape moved down by the offset at 570, so anything lower has
    // to be the shadow's soft edge.
    EXPECT_GT(all.High.y, 400.0f + 150.0f + 20.0f) << "the shadow reaches below the panel, moved down";
    EXPECT_NEAR(styled.Vertices.front().Color.w, panel->ShadowColor.a, 1e-5f) << "the shadow comes first, under the panel";
    // The border's alpha of 0.5 is what identifies it as the last vertex.
    EXPECT_NEAR(styled.Vertices.back().Color.w, 0.5f, 1e-5f) << "the border comes last, over it";
}

TEST_F(UiLook, OutlinedTextDrawsItsGlyphsRoundTheOutlineFirst) {
    GameObject* object = m_Canvas->GetGameObject()->GetScene()->CreateObject("Label", m_Canvas->GetGameObject());
    object->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {400.0f, 200.0f}, {600.0f, 200.0f});
    auto* text = object->AddComponent<Text>();
    text->SetText("128");
    text->TextColor = {1, 1, 1, 1};
    UiDrawList plain;
    UiSystem::Get().BuildDrawList(plain, {1920.0f, 1080.0f});
    ASSERT_FALSE(plain.Vertices.empty());
    text->OutlineWidth = 3.0f;
    text->OutlineColor = {0, 0, 0, 1};
    UiDrawList outlined;
    UiSystem::Get().BuildDrawList(outlined, {1920.0f, 1080.0f});
    // Eight shifted copies and the text itself: 12 plain vertices would become 108.
    ASSERT_EQ(outlined.Vertices.size(), 9 * plain.Vertices.size()) << "eight directions round the glyphs, then the glyphs";
    EXPECT_EQ(outlined.Vertices.front().Color, Vector4(0, 0, 0, 1));
    EXPECT_EQ(outlined.Vertices.back().Color, Vector4(1, 1, 1, 1));
    EXPECT_NE(outlined.Vertices.front().Position, plain.Vertices.front().Position) << "the outline copies are moved";
}

TEST_F(UiLook, AHeldButtonDrawsSmallerButTakesPressesWhereItWas) {
    Button* button = MakeBox<Button>("Button", {600.0f, 500.0f}, {400.0f, 200.0f});
    // A frame has to pass so that the button is laid out before its rectangle is read.
    Step();
    const UiRect before = button->ScreenRect();
    Down(1, {600.0f, 500.0f});
    // Laying out again rebuilds the nodes with the press in effect. The shrink goes into the
    // node's rectangle, while ScreenRect, which decides hits, stays as it was.
    UiSystem::Get().Layout({1920.0f, 1080.0f});
    EXPECT_EQ(button->ScreenRect(), before);
    const UiSystem::Node* drawn = nullptr;
    for (const UiSystem::Node& node : UiSystem::Get().Nodes())
        if (node.Widget == button) drawn = &node;
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->Rect.Width, before.Width * button->PressedScale, 0.01f);
    EXPECT_EQ(drawn->Rect.Center(), before.Center());
    // Listening starts after the press, and the click still has to arrive with the release.
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    // The shrink is about the centre, so a scale of 0.95 would bring the left edge in by 10, well
    // past these 4 units.
    Up(1, {before.X + 4.0f, before.Y + 4.0f});  // inside where it was, outside where it is drawn
    EXPECT_EQ(clicks, 1);
    UiSystem::Get().Layout({1920.0f, 1080.0f});
    for (const UiSystem::Node& node : UiSystem::Get().Nodes()) {
        if (node.Widget == button) {
            EXPECT_EQ(node.Rect, before) << "released, it is its own size again";
        }
    }
}

TEST_F(UiLook, AScreenFadesAndSlidesInOverItsTransitionInRealTime) {
    m_Canvas->TransitionSeconds = 0.5f;
    m_Canvas->SlideInDistance = 100.0f;
    MakeBox("Panel", {500.0f, 400.0f}, {400.0f, 300.0f});
    // Switching the canvas off and on starts its transition afresh at the current time.
    m_Canvas->GetGameObject()->SetActive(false);
    m_Canvas->GetGameObject()->SetActive(true);
    const float shownAt = Time::UnscaledTime();
    EXPECT_NEAR(m_Canvas->TransitionAlpha(shownAt), 0.0f, 1e-5f);
    EXPECT_NEAR(m_Canvas->TransitionOffset(shownAt), 100.0f, 1e-3f);
    // Half the time gives exactly 0.5 on a straight ramp, so being above it shows the easing.
    EXPECT_GT(m_Canvas->TransitionAlpha(shownAt + 0.25f), 0.5f) << "eased: most of the way at half time";
    EXPECT_EQ(m_Canvas->TransitionAlpha(shownAt + 0.5f), 1.0f);
    // Past the end the offset stays at zero instead of running on to the other side.
    EXPECT_EQ(m_Canvas->TransitionOffset(shownAt + 0.6f), 0.0f);
    Time::SetTimeScale(0.0001f);  // a paused race: the pause menu still comes in
    // At sixty frames a second this is about 0.67 s of real time, past the 0.5 s transition, while
    // scaled time hardly moves.
    Frames(40);
    EXPECT_EQ(m_Canvas->TransitionAlpha(Time::UnscaledTime()), 1.0f);
    // The time scale belongs to Time, not to this test, so it is put back.
    Time::SetTimeScale(1.0f);
}

TEST_F(UiLook, ACountingNumberCountsToItsTargetWithoutGoingBack) {
    GameObject* object = m_Canvas->GetGameObject()->GetScene()->CreateObject("Coins", m_Canvas->GetGameObject());
    auto* text = object->AddComponent<Text>();
    auto* counter = object->AddComponent<CountingText>();
    counter->Prefix = "+";
    counter->SetTarget(1000);
    EXPECT_EQ(text->GetText(), "+1000") << "the first value shows at once";
    // A later target starts a count from the shown value; the text moves on with the frames.
    counter->SetTarget(1500);
    EXPECT_EQ(text->GetText(), "+1000");
    int previous = 1000;
    // The frame limit ends the loop even if the count does not, and the text check below then
    // fails.
    for (int i = 0; i < 120 && counter->IsCounting(); ++i) {
        Frames(1);
        EXPECT_GE(counter->Shown(), previous);
        previous = counter->Shown();
    }
    EXPECT_EQ(text->GetText(), "+1500");
    EXPECT_LE(previous, 1500);
    // Starting a count by hand shows its first value at once, even when that is below the current
    // one.
    counter->CountFrom(0, 400);
    EXPECT_EQ(text->GetText(), "+0");
}

} // namespace
} // namespace podium::testing
