/*
 * Checks how a race is chosen, started and rewarded, from the garage to the finish panel.
 * PrepareRace or one of the start calls stores the mode and level in static state, the race's
 * start uses up that choice, and the finish pays coins, compares the time with the level's record,
 * may move the career on, and fills the labels. Because that state is static, the fixture resets
 * it around each test and keeps coins and records in memory. The levels come from a temporary
 * catalogue of six, a number on which the career cases depend. The last tests load these levels
 * for real and follow the loading overlay, a second start and a failed load.
 */
#include "game/GameManager.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Store.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "progress/LevelManager.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace podium {
namespace {

// Expected texts are looked up by id instead of being spelled out, so a change of wording in the
// assets does not break the tests.
std::string T(int32_t id) { return LocalizationManager::GetLocalizedText(id); }

class GameManagerTest : public testing::EngineTest {
protected:
    // The career rows below are worked out for six levels: indices 0 to 5 are the first season, 6
    // to 11 the second.
    static constexpr int k_LevelCount = 6;

    void SetUp() override {
        EngineTest::SetUp();
        // Mode, level and the garage flag are static and would otherwise carry over from an
        // earlier test.
        GameManager::ResetStatics();
        // The texts come from the real assets, read before the test's own folder takes over.
        LocalizationManager::ResetInstance();
        // Asking for one text makes the manager read its file now, and also proves that the real
        // texts were found. After the next line the temporary folder answers instead, and it has
        // no texts.
        ASSERT_FALSE(T(GameManager::k_YourTimeTextId).empty());
        m_Assets = std::make_unique<testing::TempAssets>();
        std::string catalogue = R"({"Levels": [)";
        for (int i = 0; i < k_LevelCount; ++i) {
            const std::string key = "levels/level" + std::to_string(i) + ".json";
            m_Assets->Write(key, R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
            catalogue += (i ? ", " : "") + std::string(R"({"SceneAssetPath": ")") + key + R"("})";
        }
        m_Assets->Write("levels/LevelManager.json", catalogue + "]}");
    }

    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
        // The folder goes after the engine has shut its scenes down. The texts are reset last, so
        // that the next reader loads them with the real assets back in place.
        m_Assets.reset();
        LocalizationManager::ResetInstance();
    }

    // A manager with its finish panel and four labels, wired before it comes to life.
    GameManager& MakeManager(Scene& scene) {
        GameObject* panel = scene.CreateObject("FinishPanel");
        auto label = [&](const char* name) { return scene.CreateObject(name, panel)->AddComponent<Text>(); };
        GameObject* object = scene.CreateObject("GameManager");
        // The object stays inactive until all references are set, because the manager already
        // hides its panel when it comes to life.
        object->SetActive(false);
        GameManager* manager = object->AddComponent<GameManager>();
        manager->RaceFinishedCanvas = panel;
        manager->FinalPositionText = label("Position");
        manager->RaceFinishedInfoText = label("Info");
        manager->RaceFinishedCoinText = label("Coins");
        manager->RaceFinishedTimeInfoText = label("Time");
        object->SetActive(true);
        return *manager;
    }

    // An overlay that survives the scene changes, as the shared scene provides it.
    void MakeOverlay(Scene& scene) {
        GameObject* object = scene.CreateObject("Loading");
        object->SetActive(false);
        // The canvas is made as a child and switched off before the overlay wakes, so the overlay
        // starts hidden with its reference in place.
        object->AddComponent<LoadingScreen>()->Canvas = scene.CreateObject("Canvas", object);
        object->Find("Canvas")->SetActive(false);
        object->SetActive(true);
    }

    // Gives the name of the active scene's first root object, or an empty text when there is no
    // scene or the scene is empty.
    std::string LoadedLevel() {
        Scene* scene = SceneManager::ActiveScene();
        return scene && !scene->RootObjects().empty() ? scene->RootObjects()[0]->Name : "";
    }

    ScopedMemoryStore m_Store;
    // Held by pointer because its lifetime is narrower than the fixture's: it starts after the
    // texts are read and ends before they are reset.
    std::unique_ptr<testing::TempAssets> m_Assets;
};

TEST_F(GameManagerTest, TheFinishPanelIsHiddenOnCreation) {
    GameManager& manager = MakeManager(MakeScene());
    EXPECT_FALSE(manager.RaceFinishedCanvas->ActiveSelf());
    MakeScene("Garage").CreateObject("Alone")->AddComponent<GameManager>(); // no panel: nothing to hide
}

TEST_F(GameManagerTest, CoinRewardByFinishingPlace) {
    const struct {
        int32_t Position;
        int32_t Coins;
    } cases[] = {{0, 1500}, {1, 700}, {2, 400}, {3, 150}, {4, 0}, {5, 0}, {-1, 0}, {100, 0}};
    // Places count from 0, so the first four are paid. Fifth place and numbers outside the grid,
    // such as -1 and 100, give nothing instead of failing.
    for (const auto& c : cases) EXPECT_EQ(GameManager::CoinReward(c.Position), c.Coins) << c.Position;
}

// Coins, the position and career labels and the career index after a finish, with six levels:
// a podium opens the next level in the first season; after its last level every level is open,
// and the message names the next race of the career instead.
TEST_F(GameManagerTest, RaceFinishedPaysAndAdvancesTheCareer) {
    // The last column follows from the career index after the race. In the first season the text
    // names the next level counted from 1: index 1 gives level 2. Later it names level and season:
    // index 7 with six levels gives 7 % 6 + 1 = 2 and 7 / 6 + 1 = 2, and index 12 gives level 1 of
    // season 3.
    const struct {
        const char* Name;
        GameMode Mode;
        int32_t LevelIdx;
        int32_t CareerBefore;
        int32_t Position;
        // The whole balance after the race, including the 1000 coins a fresh store starts with: a
        // win gives 1000 + 1500 = 2500.
        int32_t Coins;
        int32_t CareerAfter;
        std::string Info;
    } cases[] = {
        {"career win", GameMode::Career, 0, 0, 0, 2500, 1, Format(T(140020), 2)},
        {"career third", GameMode::Career, 1, 1, 2, 1400, 2, Format(T(140020), 3)},
        {"career fourth", GameMode::Career, 2, 2, 3, 1150, 2, T(140021)},
        {"career fifth", GameMode::Career, 2, 2, 4, 1000, 2, T(140021)},
        {"podium on the level before the last", GameMode::Career, 4, 4, 0, 2500, 5, Format(T(140020), 6)},
        {"podium on the last level", GameMode::Career, 5, 5, 1, 1700, 6, Format(T(140067), 1, 2)},
        {"fourth on the last level", GameMode::Career, 5, 5, 3, 1150, 5, T(140068)},
        {"podium in season two", GameMode::Career, 6, 6, 2, 1400, 7, Format(T(140067), 2, 2)},
        {"fourth in season two", GameMode::Career, 8, 8, 3, 1150, 8, T(140068)},
        {"last level of season two", GameMode::Career, 11, 11, 0, 2500, 12, Format(T(140067), 1, 3)},
        {"a signed place test", GameMode::Career, 0, 0, -1, 1000, 1, Format(T(140020), 2)},
        {"free ride win", GameMode::FreeRide, 3, 1, 0, 2500, 1, ""},
        {"free ride not from the garage", GameMode::FreeRide, GameManager::k_NoLevel, 2, 2, 1400, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A store of its own for each row brings the balance back to 1000 and clears the career
        // and the records of the row before.
        ScopedMemoryStore store;
        // Removes the manager and the scene of the row before, so that each finish is handled by a
        // single manager.
        World::Reset();
        GameManager& manager = MakeManager(MakeScene());
        // The career index and the level being raced are set apart, since they can differ: the
        // free-ride win races level 3 with the career at 1 and must leave it there.
        GameManager::SetCurrentCareerLevelIdx(c.CareerBefore);
        GameManager::PrepareRace(c.Mode, c.LevelIdx);
        manager.OnRaceFinished(c.Position, 80.0f);
        EXPECT_EQ(Shop::Coins(), c.Coins);
        EXPECT_EQ(GameManager::CurrentCareerLevelIdx(), c.CareerAfter);
        EXPECT_EQ(manager.RaceFinishedInfoText->Value, c.Info);
        // The label shows the reward alone, not the balance: 2500 reads as '+1500', and a fifth
        // place as '+0'.
        EXPECT_EQ(manager.RaceFinishedCoinText->Value, "+" + std::to_string(c.Coins - 1000));
        EXPECT_EQ(manager.FinalPositionText->Value, GameManager::PlaceText(c.Position));
        EXPECT_TRUE(manager.RaceFinishedCanvas->ActiveSelf());
    }
}

TEST_F(GameManagerTest, TheTimeBlockComparesWithTheRecordAsItWasBeforeTheRace) {
    const std::string yours = T(140024), newRecord = T(140026), previous = T(140025);
    // Times read as minutes, seconds and thousandths. 59.9996 s rounds to 60.000 and has to carry
    // into the minute, giving 01:00.000. 3725.5 s is 62 minutes and 5.5 seconds, and without the
    // hour it reads 02:05.500. An equal time is not a new record.
    const struct {
        const char* Name;
        float Stored;  // -1: no record yet
        float Time;
        std::string Block;
        float RecordAfter;
    } cases[] = {
        {"first finish", -1.0f, 65.4321f, yours + "\n01:05.432\n\n", 65.4321f},
        {"a new record", 70.0f, 65.4321f, newRecord + "\n01:05.432\n\n" + previous + "\n01:10.000", 65.4321f},
        {"slower", 60.0f, 65.4321f, yours + "\n01:05.432\n\n" + previous + "\n01:00.000", 60.0f},
        {"equal", 65.5f, 65.5f, yours + "\n01:05.500\n\n" + previous + "\n01:05.500", 65.5f},
        {"rounding up to the minute", -1.0f, 59.9996f, yours + "\n01:00.000\n\n", 59.9996f},
        {"the hour is not shown", 4000.0f, 3725.5f, newRecord + "\n02:05.500\n\n" + previous + "\n06:40.000", 3725.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScopedMemoryStore store;
        World::Reset();
        GameManager& manager = MakeManager(MakeScene());
        // For -1 nothing is written at all, so these rows cover a store with no record key and not
        // one that holds -1.
        if (c.Stored > -1.0f) SavedProgress::SetRecordTime(3, c.Stored);
        GameManager::PrepareRace(GameMode::FreeRide, 3);
        // Fifth place earns no coins, yet its time still counts for the record.
        manager.OnRaceFinished(4, c.Time);
        EXPECT_EQ(manager.RaceFinishedTimeInfoText->Value, c.Block);
        EXPECT_EQ(SavedProgress::RecordTime(3), c.RecordAfter);
        EXPECT_EQ(SavedProgress::RecordTime(2), -1.0f) << "other levels keep their records";
    }
}

// The career's record key is the raw career index: the first level of the second season has
// its own record, apart from the free-ride one of the same level.
TEST_F(GameManagerTest, CareerRecordsAreKeptUnderTheRawCareerIndex) {
    GameManager& manager = MakeManager(MakeScene());
    // With six levels index 6 races the same track as index 0, so the two keys checked below would
    // be confused if the record used the level and not the raw index.
    GameManager::SetCurrentCareerLevelIdx(k_LevelCount);
    GameManager::PrepareRace(GameMode::Career, GameManager::CurrentCareerLevelIdx());
    manager.OnRaceFinished(0, 91.25f);
    EXPECT_EQ(Store::GetFloat("recordTime6", 0.0f), 91.25f);
    EXPECT_FALSE(Store::HasKey("recordTime0"));
}

TEST_F(GameManagerTest, ALevelEnteredWithoutTheGarageIsAFreeRideWithoutRecords) {
    GameManager& manager = MakeManager(MakeScene());
    // No race was prepared, so the start falls back to a free ride with no level. The finish still
    // pays its 700 coins, but the time block stays empty.
    manager.OnRaceStarted();
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
    EXPECT_EQ(GameManager::LevelIdx(), GameManager::k_NoLevel);
    manager.OnRaceFinished(1, 75.0f);
    EXPECT_EQ(manager.RaceFinishedTimeInfoText->Value, "");
    EXPECT_EQ(Shop::Coins(), 1700);
    // This is the key that an index of -1 would produce, so its absence shows that the time was
    // not stored under a level that does not exist.
    EXPECT_FALSE(Store::HasKey("recordTime-1"));
}

TEST_F(GameManagerTest, RaceStartedKeepsTheGarageChoiceAndClearsTheFlag) {
    GameManager& manager = MakeManager(MakeScene());
    GameManager::PrepareRace(GameMode::Career, 7);
    // The start uses up the garage's choice: mode and level stay for the finish, and the flag is
    // cleared so that the next start is not taken for one from the garage.
    manager.OnRaceStarted();
    EXPECT_EQ(GameManager::Mode(), GameMode::Career);
    EXPECT_EQ(GameManager::LevelIdx(), 7);
    EXPECT_FALSE(GameManager::StartedFromGarage());
    manager.OnRaceStarted(); // a restart of the same level without the garage
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
    EXPECT_EQ(GameManager::LevelIdx(), GameManager::k_NoLevel);
}

// The race's events reach the manager only while it is enabled.
TEST_F(GameManagerTest, ListensToTheRaceWhileEnabled) {
    GameManager& manager = MakeManager(MakeScene());
    GameManager::PrepareRace(GameMode::FreeRide, 2);
    // The events are raised by hand, so the test covers the manager's subscriptions and not just
    // its handlers.
    RaceManager::RaceStarted.Raise();
    EXPECT_FALSE(GameManager::StartedFromGarage());
    RaceManager::RaceFinished.Raise(0, 70.0f);
    EXPECT_EQ(Shop::Coins(), 2500);
    EXPECT_EQ(SavedProgress::RecordTime(2), 70.0f);
    // The manager has to take an interrupted race without paying or storing anything; the balance
    // compared further down would show it.
    RaceManager::RaceInterrupted.Raise();

    manager.SetEnabled(false);
    // A win in 60 seconds would both pay and beat the stored 70, so the two unchanged values prove
    // that the event was not heard.
    RaceManager::RaceFinished.Raise(0, 60.0f);
    EXPECT_EQ(Shop::Coins(), 2500);
    EXPECT_EQ(SavedProgress::RecordTime(2), 70.0f);
}

TEST_F(GameManagerTest, ClosingTheSettingsHandsTheSensitivityToThePlayersCar) {
    GameManager& manager = MakeManager(MakeScene());
    Preferences::SetSteeringSensitivity(4.5f);
    // A null car is accepted and ignored, which the handler relies on when the settings are closed
    // in the garage, where no one drives.
    GameManager::SetControllerSensitivity(nullptr);
    Preferences::Closed.Raise(); // no player vehicle: nothing happens

    CarController* car = MakeScene("Level").CreateObject("Car")->AddComponent<CarController>();
    // The player's vehicle is a global pointer to a car owned by this test's scene, so it is
    // cleared again at the end.
    CarController::SetPlayerVehicle(car);
    Preferences::Closed.Raise();
    EXPECT_EQ(car->SteeringSensitivity, 4.5f);

    Preferences::SetSteeringSensitivity(2.0f);
    manager.SetEnabled(false);
    Preferences::Closed.Raise();
    EXPECT_EQ(car->SteeringSensitivity, 4.5f) << "a disabled manager does not listen";
    // The static call needs no listening manager, so the sensitivity can still be handed to a car
    // directly.
    GameManager::SetControllerSensitivity(car);
    EXPECT_EQ(car->SteeringSensitivity, 2.0f);
    CarController::SetPlayerVehicle(nullptr);
}

TEST_F(GameManagerTest, UnlockAllOpensTheLastLevel) {
    GameManager& manager = MakeManager(MakeScene());
    manager.UnlockAll();
    // The last index of the first season, 5 with six levels. An index of 6 would already be the
    // second season.
    EXPECT_EQ(GameManager::CurrentCareerLevelIdx(), k_LevelCount - 1);
}

TEST_F(GameManagerTest, FreeRideStartShowsTheOverlayAndLoadsTheChosenLevel) {
    Scene& garage = MakeScene("Garage");
    MakeOverlay(garage);
    GameManager& manager = MakeManager(garage);
    manager.StartFreeRideRace(2);
    // The overlay, the loading flag and the choice are all in place as soon as the call returns,
    // before any frame has run; the level itself arrives some frames later.
    EXPECT_TRUE(LoadingScreen::IsShown());
    EXPECT_TRUE(manager.IsLoading());
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
    EXPECT_EQ(GameManager::LevelIdx(), 2);
    EXPECT_TRUE(GameManager::StartedFromGarage());
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/level2.json"); }));
    EXPECT_FALSE(SceneManager::IsSceneLoaded("Garage"));
    EXPECT_EQ(LoadedLevel(), "Level2");
    EXPECT_TRUE(LoadingScreen::IsShown()) << "the level hides the overlay once its cars are placed";
}

TEST_F(GameManagerTest, CareerStartLoadsTheCareerIndexModuloTheLevelCount) {
    // Index 8 with six levels loads 8 % 6 = 2, while the stored level stays 8, because the records
    // and the season depend on the raw index.
    GameManager::SetCurrentCareerLevelIdx(8);
    // No overlay is made in this scene, so the test also shows that a race can start without one.
    GameManager& manager = MakeManager(MakeScene("Garage"));
    manager.StartCareerRace();
    EXPECT_EQ(GameManager::Mode(), GameMode::Career);
    EXPECT_EQ(GameManager::LevelIdx(), 8);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/level2.json"); }));
}

TEST_F(GameManagerTest, ASecondStartDuringTheLoadIsIgnored) {
    GameManager& manager = MakeManager(MakeScene("Garage"));
    manager.StartFreeRideRace(1);
    // The second call must change nothing, including the stored level: if the index became 3 while
    // level 1 loads, the result would be kept under the wrong level.
    manager.StartFreeRideRace(3);
    EXPECT_EQ(GameManager::LevelIdx(), 1);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/level1.json"); }));
    // Ten more frames give a load that was queued, and not dropped, the time to show itself.
    Frames(10);
    EXPECT_FALSE(SceneManager::IsSceneLoaded("levels/level3.json"));
    EXPECT_EQ(LoadedLevel(), "Level1");
}

TEST_F(GameManagerTest, AFailedLoadUncoversTheGarageAndAllowsAnotherStart) {
    // Replaces the six-level catalogue before the manager is made. The first entry points to a
    // file that does not exist; the second uses one the fixture has already written.
    m_Assets->Write("levels/LevelManager.json", R"({"Levels": [{"SceneAssetPath": "levels/missing.json"}, {"SceneAssetPath": "levels/level1.json"}]})");
    Scene& garage = MakeScene("Garage");
    MakeOverlay(garage);
    GameManager& manager = MakeManager(garage);
    LogCapture log;
    manager.StartFreeRideRace(0);
    // The loading flag must also be cleared when a load fails, or each later start would be
    // ignored as a second one.
    ASSERT_TRUE(FramesUntil([&] { return !manager.IsLoading(); }));
    // The garage is still loaded after the failure, so with the overlay hidden the player is back
    // where the race was chosen.
    EXPECT_TRUE(SceneManager::IsSceneLoaded("Garage"));
    EXPECT_FALSE(LoadingScreen::IsShown());
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    manager.StartFreeRideRace(1);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/level1.json"); }));
}

} // namespace
} // namespace podium
