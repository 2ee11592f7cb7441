/*
 * Builds a whole menu from JSON scene text, hands it to a live scene and operates it with pointer
 * events. It first checks that values and references between objects came through, then that a tap
 * clicks the button, switches the toggles and moves the slider. The widgets keep their state from
 * one step to the next, so the order of the steps matters.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "UiFixture.h"

namespace podium {
namespace {

using testing::UiTest;

class UiSceneFileTest : public UiTest {};

// A screen as the scenes describe it: widgets, their looks and their references by path.
TEST_F(UiSceneFileTest, AScreenReadFromAFileWorks) {
    std::string error;
    // Paths such as "Menu/Volume/Fill" start at the root object's name. Both anchors at [0, 0]
    // make AnchoredPosition the widget's centre measured from the canvas's top-left corner, so the
    // taps below can use the same numbers.
    auto roots = SceneFile::BuildFromText(R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas", "SortOrder": 2}],
      "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "AnchoredPosition": [200, 200], "SizeDelta": [100, 100]},
          {"type": "Image", "ImageColor": [0.2, 0.4, 0.6, 1]},
          {"type": "Button", "Interactable": true}],
         "children": [{"name": "Label", "components": [{"type": "Text", "Value": "Play", "FontSize": 48, "Alignment": 4}]}]},
        {"name": "Volume", "components": [
          {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "AnchoredPosition": [500, 500], "SizeDelta": [400, 40]},
          {"type": "Image"},
          {"type": "Slider", "MinValue": 0, "MaxValue": 20, "WholeNumbers": true, "Value": 5, "FillRect": "Menu/Volume/Fill"}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}]}]},
        {"name": "Modes", "components": [{"type": "ToggleGroup"}]},
        {"name": "Career", "components": [
          {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "AnchoredPosition": [800, 200], "SizeDelta": [100, 100]},
          {"type": "Image"}, {"type": "Toggle", "IsOn": true, "Group": "Menu/Modes"}]},
        {"name": "Free", "components": [
          {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "AnchoredPosition": [1000, 200], "SizeDelta": [100, 100]},
          {"type": "Image"}, {"type": "Toggle", "Group": "Menu/Modes"}]}
      ]}]})",
                                          error);
    ASSERT_EQ(roots.size(), 1u) << error;
    // Adopting moves the root out of the vector, so from here on the tree is reached through the
    // returned pointer.
    GameObject* menu = MakeScene("Menu").Adopt(std::move(roots[0]));
    auto* play = menu->Find("Play")->GetComponent<Button>();
    auto* volume = menu->Find("Volume")->GetComponent<Slider>();
    auto* career = menu->Find("Career")->GetComponent<Toggle>();
    auto* free = menu->Find("Free")->GetComponent<Toggle>();
    ASSERT_TRUE(play && volume && career && free);
    EXPECT_EQ(menu->GetComponent<Canvas>()->SortOrder, 2);
    EXPECT_EQ(menu->Find("Play/Label")->GetComponent<Text>()->Alignment, TextAlignment::Center);
    EXPECT_FLOAT_EQ(volume->Value(), 5.0f);
    // A value of 5 in a range of 0 to 20 is a quarter, so the fill's right anchor lies at 0.25
    // before any input.
    EXPECT_FLOAT_EQ(volume->FillRect->AnchorMax.x, 0.25f) << "the fill follows the value read";
    ASSERT_EQ(career->Group(), menu->Find("Modes")->GetComponent<ToggleGroup>());

    int clicks = 0;
    play->OnClick.AddListener([&] { ++clicks; });
    Tap(1, {200.0f, 200.0f});
    EXPECT_EQ(clicks, 1);

    Tap(1, {1000.0f, 200.0f});
    EXPECT_TRUE(free->IsOn());
    // Career began switched on; turning on Free, in the same group, has to switch it off.
    EXPECT_FALSE(career->IsOn());

    Down(2, {600.0f, 500.0f});   // three quarters along the slider (300 to 700)
    Up(2, {600.0f, 500.0f});
    // The press lies (600 - 300) / 400 = 0.75 along the slider, and 0.75 * 20 = 15.
    EXPECT_FLOAT_EQ(volume->Value(), 15.0f);

    // A button made non-interactable shows its disabled colour.
    play->Interactable = false;
    Step();
    // The disabled tint multiplies the image's own colour channel by channel: 0.78 for red, green
    // and blue, and 0.5 for the alpha of 1.
    EXPECT_EQ(menu->Find("Play")->GetComponent<Image>()->DrawColor(), (Color{0.2f * 0.78f, 0.4f * 0.78f, 0.6f * 0.78f, 0.5f}));
}

} // namespace
} // namespace podium
