// The shipped garage, shared scene and race in every language and on wide, standard and squarer
// windows: every shown label's text fits its rectangle, no label runs off the window, two labels
// of one screen never cover each other, and every self-localizing label shows a text.
#include "game/GameManager.h"
#include "localization/LanguageCode.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"
#include "platform/core/RunOptions.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/TouchButton.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/Shop.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "support/EngineFixture.h"
#include "ui/garage/CarSelection.h"
#include "ui/garage/GarageScreenManager.h"
#include "ui/garage/LevelSelection.h"
#include "ui/race/PauseMenu.h"
#include "ui/race/RaceNotices.h"
#include "ui/race/RefusedRaceNotice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

constexpr Vector2 k_Windows[] = {{1280.0f, 720.0f}, {1920.0f, 1080.0f}, {1280.0f, 960.0f}, {2400.0f, 1080.0f}};
constexpr float k_Slack = 1.0f; // pixels of rounding
// A fingertip's 9 mm on a 6-inch 16:9 phone of 1920x1080 pixels, in pixels of the reference
// resolution (which is that phone's): the screen is 6 * 25.4 * 16 / sqrt(16^2 + 9^2) = 132.8 mm
// across, 14.46 pixels a millimetre, so 130.1 pixels.
const float k_MinTouchTargetRef =
    9.0f * 1920.0f / (6.0f * 25.4f * 16.0f / std::sqrt(16.0f * 16.0f + 9.0f * 9.0f));
// Widths and heights are whole reference pixels in the scenes; layout rounding is far smaller.
constexpr float k_TouchSlack = 0.01f;

bool IsAncestor(const GameObject* ancestor, const GameObject* o) {
    for (const GameObject* p = o; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

// The outermost canvas above (or on) a user-interface object.
GameObject* RootCanvasOf(GameObject* o) {
    GameObject* canvas = nullptr;
    for (GameObject* p = o; p; p = p->Parent())
        if (p->GetComponent<Canvas>()) canvas = p;
    return canvas;
}

std::string PathOf(const GameObject* o) {
    std::string path = o->Name;
    for (const GameObject* p = o->Parent(); p; p = p->Parent()) path = p->Name + "/" + path;
    return path;
}

class ShippedScreensFit : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        LocalizationManager::ResetInstance();
        GameManager::ResetStatics();
        Input::Reset();
    }
    void TearDown() override {
        GameManager::ResetStatics();
        LocalizationManager::ResetInstance();
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // Lays out what is shown now on every window size and checks each label by the glyphs it
    // draws: inside its rectangle and the window, and clear of the glyphs of the other labels of
    // its canvas (an overlay canvas covers the ones below on purpose).
    static void CheckShown(const std::string& view) {
        for (const Vector2 window : k_Windows) {
            const std::string where = view + " at " + std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
            UiSystem::Get().Layout(window);
            struct Drawn {
                GameObject* Object;
                GameObject* Canvas;
                UiRect Ink;
            };
            std::vector<Drawn> drawn;
            for (const UiSystem::Node& node : UiSystem::Get().Nodes()) {
                // Everything a finger presses (buttons, pads, toggles, sliders) is big enough for
                // it; the development build's debug controls are not the player's.
                if (node.Widget && node.Widget->IsInteractable() && PathOf(node.Object).find("Debug") == std::string::npos &&
                    node.Scale > 0.0f) {
                    const UiRect& r = node.Widget->ScreenRect();
                    EXPECT_GE(std::min(r.Width, r.Height) / node.Scale + k_TouchSlack, k_MinTouchTargetRef)
                        << where << ": " << PathOf(node.Object) << " is too small to touch";
                }
                if (const auto* localized = node.Object->GetComponent<LocalizedText>();
                    localized && localized->TextID() != 0 && node.TextWidget) {
                    EXPECT_FALSE(node.TextWidget->GetText().empty()) << where << ": " << PathOf(node.Object) << " is empty";
                }
                if (!node.TextWidget || node.TextWidget->GetText().empty()) continue;
                const UiRect& rect = node.Rect;
                const TextLayoutResult& laidOut = node.TextWidget->LayoutFor(rect.Size(), node.Scale);
                if (laidOut.Quads.empty()) continue;
                Vector2 low{1e9f}, high{-1e9f};
                for (const TextQuad& quad : laidOut.Quads) {
                    low = glm::min(low, quad.Min);
                    high = glm::max(high, quad.Max);
                }
                const std::string label = "\"" + node.TextWidget->GetText() + "\" in " + PathOf(node.Object);
                // Across, the pen advance decides (a glyph may reach a little past its origin, as J does).
                EXPECT_LE(laidOut.Width, rect.Width + k_Slack) << where << ": " << label << " is too wide";
                EXPECT_TRUE(low.y >= -k_Slack && high.y <= rect.Height + k_Slack) << where << ": " << label << " is too high";
                const UiRect ink{rect.X + low.x, rect.Y + low.y, high.x - low.x, high.y - low.y};
                EXPECT_TRUE(ink.X >= -k_Slack && ink.Y >= -k_Slack && ink.X + ink.Width <= window.x + k_Slack &&
                            ink.Y + ink.Height <= window.y + k_Slack)
                    << where << ": " << label << " runs off the window";
                drawn.push_back({node.Object, RootCanvasOf(node.Object), ink});
                // A panel drawn after the label on its canvas must not hide it.
                const auto& nodes = UiSystem::Get().Nodes();
                for (size_t later = static_cast<size_t>(&node - nodes.data()) + 1; later < nodes.size(); ++later) {
                    const UiSystem::Node& above = nodes[later];
                    if (!above.ImageWidget || RootCanvasOf(above.Object) != drawn.back().Canvas ||
                        IsAncestor(above.Object, node.Object))
                        continue;
                    const UiRect hidden = ink.Intersect(above.Rect);
                    EXPECT_FALSE(hidden.Width > k_Slack && hidden.Height > k_Slack)
                        << where << ": " << label << " is hidden under " << PathOf(above.Object);
                }
            }
            for (size_t i = 0; i < drawn.size(); ++i)
                for (size_t j = i + 1; j < drawn.size(); ++j) {
                    if (drawn[i].Canvas != drawn[j].Canvas) continue;
                    const UiRect overlap = drawn[i].Ink.Intersect(drawn[j].Ink);
                    EXPECT_FALSE(overlap.Width > k_Slack && overlap.Height > k_Slack)
                        << where << ": " << PathOf(drawn[i].Object) << " and " << PathOf(drawn[j].Object)
                        << " cover each other";
                }
        }
    }

    static void LoadLanguage(std::string_view code) {
        LocalizationManager::ResetInstance();
        LocalizationManager::Instance().Load(code);
    }
    static bool CarShown() {
        const auto* cars = FindObjectOfType<CarSelection>();
        return cars && !cars->IsRefreshing() && cars->SelectedCar();
    }

    ScopedMemoryStore m_Store;
};

TEST_F(ShippedScreensFit, GarageScreensInEveryLanguage) {
    for (const std::string_view code : k_LanguageCodes) {
        SCOPED_TRACE(std::string(code));
        LoadLanguage(code);
        Shop::SetCoins(Shop::k_StartingCoins);
        GameManager::SetCurrentCareerLevelIdx(0);
        ASSERT_NE(SceneManager::LoadScene("Garage"), nullptr);
        ASSERT_NE(SceneManager::LoadScene("Common", LoadSceneMode::Additive), nullptr);
        ASSERT_TRUE(FramesUntil(CarShown));
        auto* screens = FindObjectOfType<GarageScreenManager>();
        auto* cars = FindObjectOfType<CarSelection>();
        const std::string language(code);

        screens->OpenScreen(Screen::MainScreen2);
        CheckShown(language + " start screen");
        screens->OpenScreen(Screen::MainScreen);
        CheckShown(language + " car for sale");
        cars->PurchaseCar();
        CheckShown(language + " car bought");
        Shop::SetCoins(0);
        cars->NextCar();
        ASSERT_TRUE(FramesUntil(CarShown));
        CheckShown(language + " car too dear");

        // A long career: the season text carries big numbers.
        GameManager::SetCurrentCareerLevelIdx(998);
        screens->OpenScreen(Screen::ModeSelection);
        CheckShown(language + " mode selection");
        screens->OpenScreen(Screen::LevelSelection);
        CheckShown(language + " level list");
        // The lock of a locked level takes the start button's place.
        for (LevelSelectionItem* item : FindObjectsOfType<LevelSelectionItem>()) {
            if (!item->GetGameObject()->ActiveSelf()) continue;
            item->StartRaceButton->GetGameObject()->SetActive(false);
            item->LockImage->GetGameObject()->SetActive(true);
        }
        CheckShown(language + " locked level");
        screens->OpenScreen(Screen::Preferences);
        CheckShown(language + " settings");
        screens->OpenScreen(Screen::MainScreen2);
        LoadingScreen::Show();
        CheckShown(language + " loading");
        LoadingScreen::Hide();
    }
}

TEST_F(ShippedScreensFit, RaceHudPauseMenuAndFinishPanelInEveryLanguage) {
    const RunOptions::Scope run({.CarCount = 2});
    for (const std::string_view code : k_LanguageCodes) {
        SCOPED_TRACE(std::string(code));
        LoadLanguage(code);
        GameManager::PrepareRace(GameMode::Career, 0);
        ASSERT_NE(SceneManager::LoadScene("levels/circuit1.json"), nullptr);
        Frames(2);
        const std::string language(code);
        CheckShown(language + " race");
        // The notices over the race, one at a time as the race shows them.
        auto* notices = FindObjectOfType<RaceNotices>();
        ASSERT_NE(notices, nullptr);
        for (const Ref<GameObject>* notice : {&notices->FinalLapNotice, &notices->NewRecordNotice}) {
            ASSERT_TRUE(*notice);
            (*notice)->SetActive(true);
            CheckShown(language + " " + (*notice)->Name + " notice");
            (*notice)->SetActive(false);
        }

        auto* pause = FindObjectOfType<PauseMenu>();
        ASSERT_NE(pause, nullptr);
        pause->Open();
        CheckShown(language + " pause menu");
        pause->OpenPreferences();
        CheckShown(language + " settings over the race");
        pause->Close();

        // A first finish stores the record; a slower second one shows it beside the time, with
        // the career's message for a place off the podium.
        auto* game = FindObjectOfType<GameManager>();
        ASSERT_NE(game, nullptr);
        game->OnRaceFinished(0, 95.25f);
        game->OnRaceFinished(5, 3599.5f);
        CheckShown(language + " finish panel off the podium");
        game->RaceFinishedInfoText->SetText(
            Format(LocalizationManager::GetLocalizedText(GameManager::k_CareerUnlockedTextId), 128));
        CheckShown(language + " finish panel, next level open");
        game->OnRaceFinished(0, 61.5f);
        CheckShown(language + " finish panel, new record");

        // The notice of a level that cannot be raced, with a long reason from the log.
        auto* refused = FindObjectOfType<RefusedRaceNotice>();
        ASSERT_NE(refused, nullptr);
        refused->Show();
        ASSERT_TRUE(refused->IsShown());
        refused->DetailsText->SetText("levels/circuit1.json: the race cannot run: there is no road under the track 'Track' "
                                      "(nothing solid below any of its 281 waypoints)");
        CheckShown(language + " refused race");
    }
}

} // namespace
} // namespace podium
