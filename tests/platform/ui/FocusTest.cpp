// Keys and the gamepad in the menus: where the focus goes, what presses it, and when it is shown.
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace podium {
namespace {

using testing::UiTest;

// ---- where a move lands, on rectangles alone ----

UiRect Box(float cx, float cy, float w = 100.0f, float h = 60.0f) { return {cx - w * 0.5f, cy - h * 0.5f, w, h}; }

struct MoveCase {
    const char* Name;
    UiRect From;
    std::vector<UiRect> Candidates;
    FocusDirection Direction;
    std::optional<size_t> Expected;
};

TEST(FocusGeometryTest, AMoveLandsOnTheNearestWidgetThatWay) {
    const std::vector<MoveCase> cases = {
        {"the next one down a column", Box(500, 100), {Box(500, 300), Box(500, 200), Box(500, 0)}, FocusDirection::Down, 1},
        {"up the same column", Box(500, 300), {Box(500, 100), Box(500, 200), Box(500, 400)}, FocusDirection::Up, 1},
        {"nothing lies that way", Box(500, 100), {Box(500, 300), Box(800, 100)}, FocusDirection::Up, std::nullopt},
        {"a widget beside is not below", Box(500, 100), {Box(700, 100)}, FocusDirection::Down, std::nullopt},
        // The same row beats a nearer widget off to the side.
        {"the row beats a closer diagonal", Box(100, 500), {Box(400, 650), Box(900, 500)}, FocusDirection::Right, 1},
        // Up and down, a column's widget gives way to one off to the side that lies wholly nearer.
        {"a much nearer widget beside the column", Box(500, 100), {Box(500, 900), Box(700, 250)}, FocusDirection::Down, 1},
        {"the column beats one not wholly nearer", Box(500, 100), {Box(500, 300), Box(700, 250)}, FocusDirection::Down, 0},
        {"left along the row", Box(900, 500), {Box(100, 500), Box(500, 500), Box(1300, 500)}, FocusDirection::Left, 1},
        // A wide button below two small ones: both small ones are straight below its edges,
        // the one whose centre lines up better wins.
        {"a row of two under a wide one", Box(500, 100, 600, 60), {Box(300, 300), Box(560, 300)}, FocusDirection::Down, 1},
        // From a small one down to a wide one reaching under it, rather than a far aligned one.
        {"a wide target reaching under", Box(300, 100), {Box(500, 250, 600, 60), Box(300, 600)}, FocusDirection::Down, 0},
        // With nothing in line, the diagonal one is still reached.
        {"off to the side when nothing is in line", Box(100, 100), {Box(600, 400)}, FocusDirection::Down, 0},
    };
    for (const MoveCase& c : cases)
        EXPECT_EQ(focus::NearestInDirection(c.From, c.Candidates, c.Direction), c.Expected) << c.Name;
}

TEST(FocusGeometryTest, ReadingOrderStartsTopLeftAndTreatsARowAsOne) {
    // The left one of the top row sits a little lower than its neighbour, yet comes first.
    const std::vector<UiRect> rects = {Box(900, 500), Box(700, 105), Box(300, 110), Box(100, 400)};
    EXPECT_EQ(focus::FirstInReadingOrder(rects), 2u);
    EXPECT_EQ(focus::FirstInReadingOrder({}), std::nullopt);
}

// ---- the focus on a live canvas ----

class FocusTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_Scope = m_Canvas->GetGameObject()->AddComponent<FocusScope>();
    }

    Button* MakeButton(const std::string& name, Vector2 center, Vector2 size = {300.0f, 130.0f}, GameObject* parent = nullptr) {
        auto* button = MakeBox<Button>(name, center, size, parent);
        button->OnClick.AddListener([this, name] { m_Clicks.push_back(name); });
        return button;
    }
    static void Press(Key key) {
        Step([key] { Input::SetKey(key, true); });
        Step([key] { Input::SetKey(key, false); });
    }
    static void PressPad(GamepadButton button) {
        Step([button] { Input::SetGamepadButton(button, true); });
        Step([button] { Input::SetGamepadButton(button, false); });
    }
    // Frames with the input left as it is (edges cleared, held keys still held).
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    static Selectable* Focused() { return UiSystem::Get().FocusedWidget(); }

    FocusScope* m_Scope = nullptr;
    std::vector<std::string> m_Clicks;
};

TEST_F(FocusTest, ArrowsMoveFromTheMainActionAndEnterClicksOnRelease) {
    // A start screen: a wide main action above two smaller buttons.
    Button* play = MakeButton("Play", {960, 500}, {520, 140});
    Button* settings = MakeButton("Settings", {660, 700});
    Button* more = MakeButton("More", {1260, 700});
    // Named first even though another widget comes first in reading order.
    Button* top = MakeButton("Top", {100, 100});
    m_Scope->FirstSelected = {play};
    Step();
    EXPECT_EQ(Focused(), play);
    EXPECT_TRUE(UiSystem::Get().FocusRingShown());

    Press(Key::Down);
    EXPECT_EQ(Focused(), settings);
    Press(Key::Right);
    EXPECT_EQ(Focused(), more);
    Press(Key::Right);
    EXPECT_EQ(Focused(), more) << "nothing further right: the focus stays";
    Press(Key::Up);
    EXPECT_EQ(Focused(), play);
    Press(Key::Up);
    EXPECT_EQ(Focused(), top);

    // Enter goes down like a finger: the pressed look while held, the click when let go.
    Step([] { Input::SetKey(Key::Enter, true); });
    EXPECT_TRUE(top->IsPressed());
    EXPECT_TRUE(m_Clicks.empty());
    Step([] { Input::SetKey(Key::Enter, false); });
    EXPECT_FALSE(top->IsPressed());
    EXPECT_EQ(m_Clicks, (std::vector<std::string>{"Top"}));

    // Space and the pad's A do the same, the d-pad moves the same way.
    PressPad(GamepadButton::DpadRight);
    EXPECT_EQ(Focused(), play);
    Press(Key::Space);
    PressPad(GamepadButton::South);
    EXPECT_EQ(m_Clicks, (std::vector<std::string>{"Top", "Play", "Play"}));
}

TEST_F(FocusTest, TheSameClickAsATapIsRaisedForTheInterfaceSounds) {
    Button* play = MakeButton("Play", {960, 500});
    std::vector<Selectable*> heard;
    ScopedConnection listening = Selectable::Clicked.Subscribe([&](Selectable& s) { heard.push_back(&s); });
    Step();
    Press(Key::Enter);
    EXPECT_EQ(heard, (std::vector<Selectable*>{play}));
}

TEST_F(FocusTest, HiddenDisabledAndUnnavigableWidgetsAreSkipped) {
    Button* a = MakeButton("A", {960, 100});
    Button* hidden = MakeButton("Hidden", {960, 300});
    Button* disabled = MakeButton("Disabled", {960, 500});
    Button* passedBy = MakeButton("PassedBy", {960, 700});
    Button* b = MakeButton("B", {960, 900});
    hidden->GetGameObject()->SetActive(false);
    disabled->Interactable = false;
    passedBy->Navigable = false;
    m_Scope->FirstSelected = {hidden, disabled, a};
    Step();
    EXPECT_EQ(Focused(), a) << "the first named one that can take the focus";
    Step([] { Input::SetKey(Key::Down, true); });
    EXPECT_EQ(Focused(), b);
    Step([] { Input::SetKey(Key::Down, false); });
    Press(Key::Up);
    EXPECT_EQ(Focused(), a) << "and back up, past the same three";
    Press(Key::Down);
    ASSERT_EQ(Focused(), b);

    // The focused widget hides: the main action takes over, or with none the nearest one left.
    Button* far = MakeButton("Far", {1800, 100});
    m_Scope->FirstSelected = {far};
    passedBy->GetGameObject()->SetActive(false);
    b->GetGameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), far);
    m_Scope->FirstSelected.clear();
    b->GetGameObject()->SetActive(true);
    Press(Key::Down);
    Press(Key::Down);
    ASSERT_EQ(Focused(), b);
    b->GetGameObject()->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), a) << "nearer than the far one";
    // Enabled again, the disabled one is reachable.
    disabled->Interactable = true;
    Press(Key::Down);
    EXPECT_EQ(Focused(), disabled);

    // Busy for a moment under the focus (a car loading): the focus waits on it, and it takes no
    // press until it is enabled again.
    disabled->Interactable = false;
    Step();
    EXPECT_EQ(Focused(), disabled);
    Press(Key::Enter);
    EXPECT_TRUE(m_Clicks.empty());
    disabled->Interactable = true;
    Press(Key::Enter);
    EXPECT_EQ(m_Clicks, (std::vector<std::string>{"Disabled"}));
    Press(Key::Up);
    EXPECT_EQ(Focused(), a);
}

TEST_F(FocusTest, APointerPressHidesTheRingUntilAKeyIsUsed) {
    Button* a = MakeButton("A", {960, 300});
    Button* b = MakeButton("B", {960, 600});
    Step();
    ASSERT_TRUE(UiSystem::Get().FocusRingShown());
    Tap(-1, {50.0f, 1000.0f}); // on nothing
    EXPECT_FALSE(UiSystem::Get().FocusRingShown());
    EXPECT_EQ(Focused(), a) << "the focus stays where it was, only the ring goes";
    UiDrawList hidden;
    UiSystem::Get().BuildDrawList(hidden, {1920.0f, 1080.0f});
    Press(Key::Down);
    EXPECT_TRUE(UiSystem::Get().FocusRingShown());
    EXPECT_EQ(Focused(), b);
    UiDrawList shown;
    UiSystem::Get().BuildDrawList(shown, {1920.0f, 1080.0f});
    EXPECT_GT(shown.Vertices.size(), hidden.Vertices.size()) << "the ring is drawn";
    // The ring lies outside the widget's rectangle, all round it.
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = hidden.Vertices.size(); i < shown.Vertices.size(); ++i) {
        minX = std::min(minX, shown.Vertices[i].Position.x);
        maxX = std::max(maxX, shown.Vertices[i].Position.x);
    }
    EXPECT_LT(minX, b->ScreenRect().X);
    EXPECT_GT(maxX, b->ScreenRect().X + b->ScreenRect().Width);
}

TEST_F(FocusTest, TheRingOfAWidgetAtTheWindowsEdgeShowsWholeInsideTheWindow) {
    Button* button = MakeButton("Edge", {960, 540});
    Step();
    ASSERT_TRUE(UiSystem::Get().FocusRingShown());
    struct Case {
        const char* Where;
        Vector2 Center;
    };
    // A 300 x 130 button touching each edge, and a corner.
    const Case cases[] = {
        {"bottom", {960, 1015}}, {"top", {960, 65}}, {"left", {150, 540}}, {"right", {1770, 540}}, {"corner", {1770, 1015}},
        {"middle", {960, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        button->GetComponent<RectTransform>()->Place({0.0f, 0.0f}, c.Center, {300.0f, 130.0f});
        Step();
        UiDrawList list;
        UiSystem::Get().BuildDrawList(list, {1920.0f, 1080.0f});
        Vector2 low{1e9f}, high{-1e9f};
        for (const UiVertex& v : list.Vertices) {
            low = glm::min(low, v.Position);
            high = glm::max(high, v.Position);
        }
        const UiRect& r = button->ScreenRect();
        // Inside the window, reaching its edge where the widget does, and outside the widget's
        // rectangle on every side away from an edge.
        const auto atOrAround = [](float ring, float widget, float edge, bool outward) {
            if (widget == edge) return ring == edge;
            return outward ? ring > widget + 5.0f : ring < widget - 5.0f;
        };
        EXPECT_TRUE(atOrAround(low.x, r.X, 0.0f, false)) << low.x;
        EXPECT_TRUE(atOrAround(low.y, r.Y, 0.0f, false)) << low.y;
        EXPECT_TRUE(atOrAround(high.x, r.X + r.Width, 1920.0f, true)) << high.x;
        EXPECT_TRUE(atOrAround(high.y, r.Y + r.Height, 1080.0f, true)) << high.y;
    }
}

TEST_F(FocusTest, OnlyTheTopScopeTakesTheFocusAndAScopeStartsOverWhenShownAgain) {
    Button* screenButton = MakeButton("Screen", {960, 300});
    MakeButton("Screen 2", {960, 600});
    Canvas* panel = MakeCanvas("Panel", 10);
    panel->GetGameObject()->AddComponent<FocusScope>();
    GameObject* panelRoot = panel->GetGameObject();
    Button* ok = MakeButton("Ok", {960, 500}, {300, 130}, panelRoot);
    Button* cancel = MakeButton("Cancel", {960, 700}, {300, 130}, panelRoot);
    Step();
    EXPECT_EQ(Focused(), ok);
    Press(Key::Down);
    EXPECT_EQ(Focused(), cancel);
    Press(Key::Up);
    Press(Key::Up);
    EXPECT_EQ(Focused(), ok) << "the screen beneath is out of reach";

    panelRoot->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), screenButton);
    Press(Key::Down);
    panelRoot->SetActive(true);
    Step();
    Press(Key::Down);
    panelRoot->SetActive(false);
    Step();
    EXPECT_EQ(Focused(), screenButton) << "shown again, the screen starts on its first widget";

    // An overlay over the whole window that takes presses (a loading screen) keeps keys off
    // the screen beneath; one that lets presses through does not.
    Canvas* overlay = MakeCanvas("Overlay", 20);
    Image* cover = MakeBox("Cover", {960.0f, 540.0f}, {1920.0f, 1080.0f}, overlay->GetGameObject());
    Step();
    EXPECT_EQ(Focused(), nullptr);
    Press(Key::Enter);
    EXPECT_TRUE(m_Clicks.empty());
    cover->RaycastTarget = false;
    Step();
    EXPECT_EQ(Focused(), screenButton);
    overlay->GetGameObject()->SetActive(false);

    // A canvas with no scope (a race's touch controls) never takes the focus.
    m_Scope->SetEnabled(false);
    Step();
    EXPECT_EQ(Focused(), nullptr);
    Press(Key::Enter);
    EXPECT_TRUE(m_Clicks.empty());
}

TEST_F(FocusTest, SlidersStepAndTogglesSwitchWithLeftAndRight) {
    auto* slider = MakeBox<Slider>("Volume", {960, 200}, {780, 132});
    slider->MinValue = 0.0f;
    slider->MaxValue = 1.0f;
    slider->SetValueWithoutNotify(0.5f);
    GameObject* groupObject = m_Canvas->GetGameObject()->GetScene()->CreateObject("Quality", m_Canvas->GetGameObject());
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> quality;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeBox<Toggle>("Q" + std::to_string(i), {660.0f + 300.0f * static_cast<float>(i), 450.0f}, {260, 132});
        t->SetGroup(group);
        quality.push_back(t);
    }
    quality[0]->SetIsOn(true);
    auto* effects = MakeBox<Toggle>("Effects", {960, 700}, {260, 132});
    m_Scope->FirstSelected = {slider};
    Step();
    ASSERT_EQ(Focused(), slider);

    Press(Key::Right);
    EXPECT_NEAR(slider->Value(), 0.6f, 1e-5f);
    Press(Key::Left);
    Press(Key::Left);
    EXPECT_NEAR(slider->Value(), 0.4f, 1e-5f);
    EXPECT_EQ(Focused(), slider) << "Left and Right belong to the slider";
    Press(Key::Enter);
    EXPECT_NEAR(slider->Value(), 0.4f, 1e-5f) << "a slider has nothing to press";

    Press(Key::Down);
    EXPECT_EQ(Focused(), quality[1]) << "straight below the slider's centre";
    EXPECT_TRUE(quality[0]->IsOn()) << "moving onto a choice does not choose it";
    Press(Key::Right);
    EXPECT_EQ(Focused(), quality[2]);
    EXPECT_TRUE(quality[2]->IsOn()) << "along a row of choices the choice follows the focus";
    EXPECT_FALSE(quality[0]->IsOn());
    Press(Key::Left);
    Press(Key::Left);
    EXPECT_EQ(Focused(), quality[0]);
    EXPECT_TRUE(quality[0]->IsOn());

    Press(Key::Down);
    ASSERT_EQ(Focused(), effects);
    EXPECT_FALSE(effects->IsOn());
    Press(Key::Right);
    EXPECT_TRUE(effects->IsOn());
    Press(Key::Right);
    EXPECT_TRUE(effects->IsOn()) << "Right means on";
    Press(Key::Left);
    EXPECT_FALSE(effects->IsOn());
    Press(Key::Enter);
    EXPECT_TRUE(effects->IsOn()) << "Enter flips a switch";
}

TEST_F(FocusTest, BackAndTheCarouselArrowsClickTheScopesButtons) {
    Button* race = MakeButton("Race", {960, 900});
    Button* back = MakeButton("Back", {100, 100});
    Button* previous = MakeButton("Previous", {100, 540}, {130, 130});
    Button* next = MakeButton("Next", {1820, 540}, {130, 130});
    previous->Navigable = next->Navigable = false;
    m_Scope->FirstSelected = {race};
    m_Scope->BackButton = back;
    m_Scope->PreviousButton = previous;
    m_Scope->NextButton = next;
    Step();
    Press(Key::Right);
    Press(Key::Left);
    PressPad(GamepadButton::RightShoulder);
    PressPad(GamepadButton::DpadLeft);
    EXPECT_EQ(Focused(), race) << "the arrows turn the carousel in place";
    Press(Key::Escape);
    PressPad(GamepadButton::East);
    EXPECT_EQ(m_Clicks, (std::vector<std::string>{"Next", "Previous", "Next", "Previous", "Back", "Back"}));
    Press(Key::Up);
    EXPECT_EQ(Focused(), back);
}

TEST_F(FocusTest, TabWalksEveryEnabledWidgetInTheScreensOrderAndWraps) {
    // The order is the screen's (its hierarchy), not the layout's.
    auto* slider = MakeBox<Slider>("Slider", {400, 300}, {600, 132});
    Button* right = MakeButton("Right", {1500, 100});
    Button* disabled = MakeButton("Disabled", {1500, 600});
    Button* close = MakeButton("Close", {1500, 900});
    disabled->Interactable = false;
    Step();
    ASSERT_EQ(Focused(), right) << "the top row first";
    Press(Key::Tab);
    EXPECT_EQ(Focused(), close) << "past the disabled one";
    Press(Key::Tab);
    EXPECT_EQ(Focused(), slider) << "round to the first";
    Step([] { Input::SetKey(Key::LeftShift, true); });
    Press(Key::Tab);
    EXPECT_EQ(Focused(), close) << "Shift+Tab goes back";
}

TEST_F(FocusTest, HeldKeysAndTheStickRepeatAfterADelay) {
    std::vector<Button*> column;
    for (int i = 0; i < 12; ++i) column.push_back(MakeButton("B" + std::to_string(i), {960.0f, 60.0f + 85.0f * static_cast<float>(i)}, {300, 80}));
    Step();
    auto index = [&] {
        for (size_t i = 0; i < column.size(); ++i)
            if (Focused() == column[i]) return static_cast<int>(i);
        return -1;
    };
    ASSERT_EQ(index(), 0);
    // Held one second: one move at once, then one per interval after the delay.
    Step([] { Input::SetKey(Key::Down, true); });
    Steps(59);
    Step([] { Input::SetKey(Key::Down, false); });
    // Moves at 0 s, then 0.40, 0.52, 0.64, 0.76 and 0.88 s of the 0.98 s held.
    ASSERT_EQ(UiFocus::k_RepeatDelaySeconds, 0.4f);
    ASSERT_EQ(UiFocus::k_RepeatIntervalSeconds, 0.12f);
    EXPECT_EQ(index(), 6);
    const int afterKeys = index();

    // A stick leaning less than the threshold does nothing; past it, it moves and repeats.
    Step([] { Input::SetGamepadAxis(GamepadAxis::LeftY, -0.3f); });
    Steps(40);
    EXPECT_EQ(index(), afterKeys);
    Step([] { Input::SetGamepadAxis(GamepadAxis::LeftY, -0.9f); });
    EXPECT_EQ(index(), afterKeys - 1);
    Steps(20);
    EXPECT_EQ(index(), afterKeys - 1) << "not before the delay";
    Steps(10);
    EXPECT_EQ(index(), afterKeys - 2);
    Step([] { Input::SetGamepadAxis(GamepadAxis::LeftY, 0.0f); });
    Steps(30);
    EXPECT_EQ(index(), afterKeys - 2);
}

TEST_F(FocusTest, KeysHeldWhenAScopeOpensMoveNothingUntilPressedAgain) {
    Button* first = MakeButton("First", {960, 300});
    MakeButton("Second", {960, 600});
    m_Canvas->GetGameObject()->SetActive(false);
    Step();
    // Driving with Down and the stick held when the menu comes up.
    Step([] {
        Input::SetKey(Key::Down, true);
        Input::SetGamepadAxis(GamepadAxis::LeftY, 1.0f);
    });
    m_Canvas->GetGameObject()->SetActive(true);
    Steps(60);
    EXPECT_EQ(Focused(), first);
    Step([] {
        Input::SetKey(Key::Down, false);
        Input::SetGamepadAxis(GamepadAxis::LeftY, 0.0f);
    });
    Press(Key::Down);
    EXPECT_NE(Focused(), first);
}

} // namespace
} // namespace podium
