// A level that cannot be raced, in the window: the player is shown why over the race, with the
// level's name, and goes back to the garage by the notice's button or the back controls, with the
// progress as it was. It used to leave the player on a bare level with only a line in the log.
#include "support/AssetsOverlay.h"
#include "support/EngineFixture.h"

#include "localization/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "ui/race/PauseMenu.h"
#include "ui/race/RefusedRaceNotice.h"

#include <functional>

namespace podium {
namespace {

using Json = nlohmann::json;

// The third level of the catalogue, with a road whose points are 0 m apart: it is not built, so
// the track has no road under it.
constexpr const char* k_Level = "levels/circuit3.json";

class RefusedRaceNoticeTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Json level = testing::AssetsOverlay::ReadShipped(k_Level);
        ASSERT_FALSE(level.is_discarded());
        std::function<void(Json&)> flatten = [&flatten](Json& objects) {
            for (Json& object : objects) {
                if (object.contains("components"))
                    for (Json& component : object["components"])
                        if (component.value("type", "") == "RoadSection") component["PointSpacing"] = 0.0;
                if (object.contains("children")) flatten(object["children"]);
            }
        };
        flatten(level["objects"]);
        m_Overlay.Replace(k_Level, level.dump());
        m_ShippedAssets = Paths::AssetsDir();
        Paths::SetAssetsDir(m_Overlay.Dir());
        SceneFile::ClearCache();
    }
    void TearDown() override {
        Input::Reset();
        Paths::SetAssetsDir(m_ShippedAssets);
        SceneFile::ClearCache();
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // The level loaded as the garage loads it, run until its race gives up.
    RefusedRaceNotice* StartRefusedRace() {
        if (!SceneManager::LoadScene(k_Level)) return nullptr;
        RefusedRaceNotice* notice = FindObjectOfType<RefusedRaceNotice>();
        if (!notice) return nullptr;
        FramesUntil([notice] { return notice->IsShown(); }, 120);
        return notice;
    }

    testing::AssetsOverlay m_Overlay;
    std::string m_ShippedAssets;
    ScopedMemoryStore m_Store;
};

TEST_F(RefusedRaceNoticeTest, NamesTheLevelAndLeadsBackToTheGarageWithTheProgressUntouched) {
    struct Way {
        const char* Name;
        std::function<void(RefusedRaceNotice&)> Press;
    };
    // Held for a frame and let go, as a player presses.
    const auto press = [](const std::function<void(bool)>& hold) {
        Input::BeginFrame();
        hold(true);
        Frames(1);
        Input::BeginFrame();
        hold(false);
    };
    const Way ways[] = {
        {"the button", [](RefusedRaceNotice& notice) { notice.BackButton->Click(); }},
        {"Escape", [&](RefusedRaceNotice&) { press([](bool down) { Input::SetKey(Key::Escape, down); }); }},
        {"the gamepad's Back",
         [&](RefusedRaceNotice&) { press([](bool down) { Input::SetGamepadButton(GamepadButton::Back, down); }); }},
        {"the gamepad's B",
         [&](RefusedRaceNotice&) { press([](bool down) { Input::SetGamepadButton(GamepadButton::East, down); }); }},
    };
    Shop::SetCoins(4321);
    SavedProgress::SetCareerLevelIdx(2);
    SavedProgress::SetRecordTime(2, 97.25f);
    SavedProgress::SetSelectedCar(1);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.Name);
        RefusedRaceNotice* notice = StartRefusedRace();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->IsShown()) << "the refused race shows its notice";
        // Started on its own, the level brings in the shared scene under the loading screen.
        ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Common"); }));
        Frames(2);
        EXPECT_FALSE(LoadingScreen::IsShown()) << "nothing covers the notice";
        const RaceManager* race = notice->RaceManager.Get();
        ASSERT_TRUE(race && race->HasFailed());
        EXPECT_EQ(notice->LevelText->GetText(), "Level 3");
        EXPECT_EQ(notice->BodyText->GetText(), LocalizationManager::GetLocalizedText(RefusedRaceNotice::k_BodyTextId));
        EXPECT_NE(notice->BodyText->GetText().find("progress is unchanged"), std::string::npos);
        EXPECT_NE(notice->DetailsText->GetText().find("no road under the track"), std::string::npos)
            << notice->DetailsText->GetText();
        ASSERT_EQ(notice->RaceViews.size(), 3u);
        for (const Ref<GameObject>& view : notice->RaceViews)
            EXPECT_FALSE(view && view->ActiveSelf()) << "no HUD, controls or map of a race that never ran";
        const PauseMenu* pause = FindObjectOfType<PauseMenu>();
        ASSERT_NE(pause, nullptr);

        way.Press(*notice);
        EXPECT_FALSE(pause->IsOpen()) << "the back key leaves; it does not pause a race that is not there";
        EXPECT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("Garage"); }));
        EXPECT_FALSE(SceneManager::IsSceneLoaded(k_Level));

        EXPECT_EQ(Shop::Coins(), 4321);
        EXPECT_EQ(SavedProgress::CareerLevelIdx(), 2);
        EXPECT_FLOAT_EQ(SavedProgress::RecordTime(2), 97.25f);
        EXPECT_EQ(SavedProgress::SelectedCar(), 1);
    }
}

// The level's name as the level list gives it, in the player's language; a level outside the
// catalogue goes by its file.
TEST_F(RefusedRaceNoticeTest, ALevelIsNamedByItsPlaceInTheCatalogueElseByItsFile) {
    const std::string pattern = LocalizationManager::GetLocalizedText(RefusedRaceNotice::k_LevelNameTextId);
    ASSERT_NE(pattern.find("{0}"), std::string::npos);
    EXPECT_EQ(RefusedRaceNotice::LevelName("levels/circuit1.json"), "Level 1");
    EXPECT_EQ(RefusedRaceNotice::LevelName("levels/circuit6.json"), "Level 6");
    EXPECT_EQ(RefusedRaceNotice::LevelName("levels/mine.json"), "levels/mine.json");
    EXPECT_EQ(RefusedRaceNotice::LevelName(""), "");
}

} // namespace
} // namespace podium
