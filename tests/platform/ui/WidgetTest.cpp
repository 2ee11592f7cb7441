/*
 * Checks how buttons, sliders and toggles turn pointer input into state and listener calls. The
 * tests place widgets on the fixture's canvas by centre and size, send pointer events with Down,
 * Move, Up or Tap, and compare what the listeners recorded with what the widgets report. A pointer
 * id ties a release to its press, so the steps of one gesture have to share an id. Value changes
 * made from code and those made by pointer reach the same listeners.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "UiFixture.h"

#include <string>
#include <vector>

namespace podium {
namespace {

using testing::UiTest;

// Adds nothing to the UI fixture but a suite name of its own.
class WidgetTest : public UiTest {};

TEST_F(WidgetTest, ButtonListenersAreAddedRemovedAndCleared) {
    auto* button = MakeBox<Button>("Button", {200.0f, 200.0f}, {100.0f, 100.0f});
    std::vector<std::string> calls;
    // The connection is kept because it is what removes this listener later; the second listener
    // stays connected although its connection is dropped.
    Connection first = button->OnClick.AddListener([&] { calls.push_back("first"); });
    button->OnClick.AddListener([&] { calls.push_back("second"); });
    const Vector2 on{200.0f, 200.0f};

    Tap(-1, on);
    // Listeners run in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    // Removal is static and takes just the connection, so the caller does not name the button's
    // event again.
    UiEvent<>::RemoveListener(first);
    Tap(-1, on);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

    calls.clear();
    button->OnClick.RemoveAllListeners();
    Tap(-1, on);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button->OnClick.ListenerCount(), 0u);

    // Removing through a connection whose listener was cleared already does nothing.
    UiEvent<>::RemoveListener(first);
    // A listener added after the stale removal is called as usual, so the event is still usable.
    button->OnClick.AddListener([&] { calls.push_back("again"); });
    Tap(-1, on);
    EXPECT_EQ(calls, (std::vector<std::string>{"again"}));
}

TEST_F(WidgetTest, AClickNeedsTheReleaseOverTheButtonItWentDownOn) {
    auto* button = MakeBox<Button>("Button", {200.0f, 200.0f}, {100.0f, 100.0f});
    auto* other = MakeBox<Button>("Other", {500.0f, 200.0f}, {100.0f, 100.0f});
    int clicks = 0, otherClicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    other->OnClick.AddListener([&] { ++otherClicks; });

    Down(1, {200.0f, 200.0f});
    EXPECT_TRUE(button->IsPressed());
    Move(1, {500.0f, 200.0f});
    // The press belongs to the first button, so a release over the second completes a click on
    // neither.
    Up(1, {500.0f, 200.0f});
    EXPECT_EQ(clicks, 0) << "released elsewhere";
    EXPECT_EQ(otherClicks, 0) << "it never went down on the other button";
    EXPECT_FALSE(button->IsPressed());

    // Down and up within one frame is still a click.
    Step([] {
        // Both events arrive before the frame is processed, so a button that merely looked at the
        // pointer's state at the end of the frame would miss the press.
        Input::PointerDown(2, {210.0f, 190.0f});
        Input::PointerUp(2, {210.0f, 190.0f});
    });
    EXPECT_EQ(clicks, 1);

    button->Interactable = false;
    Tap(3, {200.0f, 200.0f});
    EXPECT_EQ(clicks, 1) << "not interactable";
}

TEST_F(WidgetTest, TwoTouchesHoldTwoButtonsAtOnce) {
    // Pedals on the right, steering on the left, as on a phone.
    auto* left = MakeBox<Button>("Left", {150.0f, 900.0f}, {200.0f, 200.0f});
    auto* gas = MakeBox<Button>("Gas", {1750.0f, 900.0f}, {200.0f, 200.0f});
    int gasDowns = 0, gasUps = 0;
    gas->PointerDown.AddListener([&] { ++gasDowns; });
    gas->PointerUp.AddListener([&] { ++gasUps; });

    Down(10, {1750.0f, 900.0f});
    Down(11, {150.0f, 900.0f});
    // Each button is held by its own pointer id, so the second press does not take over from the
    // first.
    EXPECT_TRUE(gas->IsPressed());
    EXPECT_TRUE(left->IsPressed());

    // Sliding the steering finger off its button keeps it held until it lifts.
    Move(11, {400.0f, 700.0f});
    // The button spans x 50 to 250 and y 800 to 1000, so the finger at 400, 700 is well clear of
    // it.
    EXPECT_TRUE(left->IsPressed());
    Up(11, {400.0f, 700.0f});
    EXPECT_FALSE(left->IsPressed());
    EXPECT_TRUE(gas->IsPressed()) << "lifting one finger leaves the other";

    // A second finger on the same pedal: it lets go only when both have lifted.
    Down(12, {1760.0f, 910.0f});
    Up(10, {1750.0f, 900.0f});
    // Pointer 12 still holds the pedal after pointer 10 has lifted.
    EXPECT_TRUE(gas->IsPressed());
    Up(12, {1760.0f, 910.0f});
    EXPECT_FALSE(gas->IsPressed());
    // Two overlapping presses make one down and one up: the first finger to land reports the one,
    // the last to lift the other.
    EXPECT_EQ(gasDowns, 1);
    EXPECT_EQ(gasUps, 1);
}

TEST_F(WidgetTest, HiddenCanvasesAndInactiveObjectsReceiveNoInput) {
    auto* button = MakeBox<Button>("Button", {200.0f, 200.0f}, {100.0f, 100.0f});
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    const Vector2 on{200.0f, 200.0f};

    // Each way of hiding is undone before the next is tried, so that an ignored tap can be put
    // down to that one alone.
    m_Canvas->GetGameObject()->SetActive(false);
    Tap(1, on);
    EXPECT_EQ(clicks, 0) << "canvas object hidden";
    m_Canvas->GetGameObject()->SetActive(true);

    m_Canvas->SetEnabled(false);
    Tap(1, on);
    EXPECT_EQ(clicks, 0) << "canvas switched off";
    m_Canvas->SetEnabled(true);

    button->GetGameObject()->SetActive(false);
    Tap(1, on);
    EXPECT_EQ(clicks, 0) << "button object inactive";
    button->GetGameObject()->SetActive(true);

    Tap(1, on);
    EXPECT_EQ(clicks, 1) << "shown again";

    // Hidden while held: the button lets go and the release is no click.
    int ups = 0;
    button->PointerUp.AddListener([&] { ++ups; });
    Down(2, on);
    m_Canvas->GetGameObject()->SetActive(false);
    // Runs a frame while the canvas is hidden, before it is shown again.
    Step();
    m_Canvas->GetGameObject()->SetActive(true);
    EXPECT_FALSE(button->IsPressed());
    // Letting go reports PointerUp though the finger is still down, so whatever the press started
    // is also ended.
    EXPECT_EQ(ups, 1);
    // The late release finds no press to complete, even with the button visible again under it.
    Up(2, on);
    EXPECT_EQ(clicks, 1);

    // The same when only the canvas is switched off: its objects stay active.
    Down(3, on);
    m_Canvas->SetEnabled(false);
    Step();
    m_Canvas->SetEnabled(true);
    EXPECT_FALSE(button->IsPressed());
    // One more than before: each time it is hidden the held button reports a single release.
    EXPECT_EQ(ups, 2);
    Up(3, on);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, TheTopCanvasTakesPressesAndItsPanelsBlockWhatIsBelow) {
    auto* below = MakeBox<Button>("Below", {200.0f, 200.0f}, {100.0f, 100.0f});
    Canvas* overlay = MakeCanvas("Overlay", 5);
    GameObject* panel = overlay->GetGameObject()->GetScene()->CreateObject("Panel", overlay->GetGameObject());
    // Stretched over the whole canvas, the panel lies over the button wherever that is.
    panel->AddComponent<RectTransform>()->Stretch();
    panel->AddComponent<Image>();
    int clicks = 0;
    below->OnClick.AddListener([&] { ++clicks; });

    Tap(1, {200.0f, 200.0f});
    EXPECT_EQ(clicks, 0) << "the overlay's panel covers the button";

    panel->GetComponent<Image>()->RaycastTarget = false;
    Tap(1, {200.0f, 200.0f});
    EXPECT_EQ(clicks, 1) << "a panel that takes no presses lets them through";

    // The panel takes presses again, so that the sort order alone decides the next tap.
    panel->GetComponent<Image>()->RaycastTarget = true;
    // The order is changed on an existing canvas and has to count from the next tap on.
    overlay->SortOrder = -1;
    Tap(1, {200.0f, 200.0f});
    EXPECT_EQ(clicks, 2) << "the overlay sorted below";
}

TEST_F(WidgetTest, SliderReportsItsValueToItsListeners) {
    auto* slider = MakeBox<Slider>("Slider", {500.0f, 500.0f}, {400.0f, 40.0f});   // x 300 to 700
    slider->MinValue = 0.0f;
    slider->MaxValue = 10.0f;
    std::vector<float> values;
    slider->OnValueChanged.AddListener([&](float v) { values.push_back(v); });

    slider->SetValue(2.5f);
    slider->SetValue(2.5f);   // unchanged: no call
    slider->SetValue(42.0f);  // clamped
    slider->SetValueWithoutNotify(3.0f);
    // Four calls leave two entries: the repeat and the silent set report nothing, and 42 is held
    // to 10.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10.0f}));
    EXPECT_FLOAT_EQ(slider->Value(), 3.0f);

    values.clear();
    // Back to zero without a call, so that the drag's first value is a change and the list holds
    // the drag alone.
    slider->SetValueWithoutNotify(0.0f);
    slider->WholeNumbers = true;
    // (400 - 300) / 400 of the range is 2.5, which rounds up to 3.
    Down(1, {400.0f, 500.0f});   // a quarter along
    // (612 - 300) / 400 is 0.78, or 7.8 before rounding. Only the x position matters for the
    // value.
    Move(1, {612.0f, 480.0f});   // 78 %: rounds to 8
    Move(1, {900.0f, 480.0f});   // past the end
    Up(1, {900.0f, 480.0f});
    // The end of the drag is held to 10, and the release there adds no further call.
    EXPECT_EQ(values, (std::vector<float>{3.0f, 8.0f, 10.0f}));

    // The fill grows from the left to the value; the handle sits at it.
    auto* fill = slider->GetGameObject()->GetScene()->CreateObject("Fill", slider->GetGameObject())->AddComponent<RectTransform>();
    auto* handle = slider->GetGameObject()->GetScene()->CreateObject("Handle", slider->GetGameObject())->AddComponent<RectTransform>();
    slider->FillRect = fill;
    slider->HandleRect = handle;
    // Set after the two rectangles are assigned, so that this change from 10 to 4 moves their
    // anchors to 4 / 10.
    slider->SetValue(4.0f);
    EXPECT_FLOAT_EQ(fill->AnchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(fill->AnchorMax.x, 0.4f);
    // Both anchors at the same x pin the handle to a point, where the fill stretches between its
    // two.
    EXPECT_FLOAT_EQ(handle->AnchorMin.x, 0.4f);
    EXPECT_FLOAT_EQ(handle->AnchorMax.x, 0.4f);

    values.clear();
    slider->OnValueChanged.RemoveAllListeners();
    slider->SetValue(1.0f);
    EXPECT_TRUE(values.empty());
}

TEST_F(WidgetTest, ToggleGroupKeepsOneToggleOn) {
    GameObject* groupObject = m_Canvas->GetGameObject()->GetScene()->CreateObject("Group", m_Canvas->GetGameObject());
    auto* group = groupObject->AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The centres come to x 200, 400 and 600.
        toggles[i] = MakeBox<Toggle>("Toggle" + std::to_string(i), {200.0f + 200.0f * i, 200.0f}, {100.0f, 100.0f}, groupObject);
        toggles[i]->SetGroup(group);
        toggles[i]->OnValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
    }
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggle(), toggles[0]);

    changes.clear();
    Tap(1, {600.0f, 200.0f});   // the third
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    // The toggle that gives way reports before the one that takes over, so a listener does not
    // hear of two being on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0 off", "2 on"}));

    changes.clear();
    Tap(1, {600.0f, 200.0f});
    EXPECT_TRUE(toggles[2]->IsOn()) << "the one that is on stays on";
    EXPECT_TRUE(changes.empty());

    // With this set, a tap on the toggle that is on may leave the group with none.
    group->AllowSwitchOff = true;
    Tap(1, {600.0f, 200.0f});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"2 off"}));

    // Outside a group a toggle just flips, and its check mark follows.
    auto* single = MakeBox<Toggle>("Single", {1000.0f, 600.0f}, {100.0f, 100.0f});
    auto* check = MakeBox("Check", {50.0f, 50.0f}, {40.0f, 40.0f}, single->GetGameObject());
    // The check mark sits over the toggle's middle, where the tap lands, so it must not take the
    // press itself.
    check->RaycastTarget = false;
    single->Graphic = check;
    // Sets a known start, so that the first tap turns it on.
    single->SetIsOn(false);
    Tap(2, {1000.0f, 600.0f});
    EXPECT_TRUE(single->IsOn());
    // The mark is shown and hidden through its drawn alpha.
    EXPECT_FLOAT_EQ(check->DrawColor().a, 1.0f);
    Tap(2, {1000.0f, 600.0f});
    EXPECT_FALSE(single->IsOn());
    EXPECT_FLOAT_EQ(check->DrawColor().a, 0.0f);
}

TEST_F(WidgetTest, ToggleGroupOutlivedByItsTogglesLetsThemGo) {
    GameObject* groupObject = m_Canvas->GetGameObject()->GetScene()->CreateObject("Group", m_Canvas->GetGameObject());
    auto* group = groupObject->AddComponent<ToggleGroup>();
    // The toggles are not created under the group's object, so they outlive it.
    auto* a = MakeBox<Toggle>("A", {200.0f, 200.0f}, {100.0f, 100.0f});
    auto* b = MakeBox<Toggle>("B", {400.0f, 200.0f}, {100.0f, 100.0f});
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    World::Get().DestroyNow(*groupObject);
    // The group clears its toggles' pointers as it goes; otherwise the next SetIsOn would reach
    // into a destroyed object.
    EXPECT_EQ(a->Group(), nullptr);
    b->SetIsOn(true);
    EXPECT_TRUE(a->IsOn()) << "no group any more";
}

} // namespace
} // namespace podium
