/*
 * Tests the garage's level list: one entry per catalogue level copied from a template, locked or
 * open by the career index, filled with a picture, a length and a best time, and starting a free
 * ride when clicked. SetUp writes a small catalogue with deliberate gaps to temporary assets.
 * Build wires the scene under an inactive root, wakes it and opens the list. Career index, records
 * and units are stored outside the scene, so tests set them before Build to have them in place
 * when the entries are filled.
 */
#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/SavedProgress.h"
#include "settings/Preferences.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"
#include "ui/garage/GarageScreenManager.h"
#include "ui/garage/LevelSelection.h"
#include "ui/settings/PreferencesPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

// Level names are compared through their text id and not spelled out, so the check does not depend
// on the language.
std::string T(int32_t id) { return LocalizationManager::GetLocalizedText(id); }

// Five levels in a folder of their own; the first has the shipped preview picture, the second
// names one that does not exist.
class LevelSelectionTest : public testing::EngineTest {
protected:
    static constexpr int k_LevelCount = 5;
    // The same key is used twice: to find the picture among the real assets and to store its copy
    // in the temporary folder.
    static constexpr const char* k_PictureKey = "images/levels/circuit1.png";

    // The order matters: the texts and the picture's bytes are fetched while the real assets are
    // in use, and only then is the temporary folder created and the picture written into it.
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetStatics();
        LocalizationManager::ResetInstance();
        ASSERT_FALSE(T(LevelSelectionItem::k_LevelNameTextId).empty()) << "texts come from the real assets";
        const std::optional<std::string> path = Paths::AssetPath(k_PictureKey);
        ASSERT_TRUE(path);
        m_Picture = ReadFile(*path);
        ASSERT_TRUE(m_Picture) << "the first circuit's preview picture ships with the game";
        m_Assets = std::make_unique<testing::TempAssets>();
        m_Assets->Write(k_PictureKey, *m_Picture);
        std::string catalogue = R"({"Levels": [)";
        for (int i = 0; i < k_LevelCount; ++i) {
            const std::string key = "levels/level" + std::to_string(i) + ".json";
            m_Assets->Write(key, R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
            // Three cases in one catalogue: level 0 names a picture that exists, level 1 one that
            // was never written, and the rest name none.
            const std::string picture = i == 0 ? k_PictureKey : i == 1 ? "images/levels/missing.png" : "";
            // The third level's length is not known.
            const int length = i == 2 ? 0 : 2249 + 500 * i;
            // The lengths come out as 2249, 2749, 0, 3749 and 4249 metres; the kilometres and
            // miles expected in the length test are worked out from these, so a change here has to
            // be carried over there.
            catalogue += (i ? ", " : "") + Format(R"({"SceneAssetPath": "{0}", "PreviewImageReference": "{1}", "LengthMetres": {2}})",
                                                  key, picture, length);
        }
        m_Assets->Write("levels/LevelManager.json", catalogue + "]}");
    }
    // The temporary folder goes only after the engine's teardown, so it outlasts the scenes that
    // load from it.
    void TearDown() override {
        GameManager::ResetStatics();
        EngineTest::TearDown();
        m_Assets.reset();
        LocalizationManager::ResetInstance();
    }

    // The manager gets a settings panel but no canvases, so these tests follow it by CurrentScreen
    // alone. It may be called again in one test, after World::Reset has cleared the earlier scene.
    void Build() {
        Scene& scene = MakeScene("Garage");
        GameObject* root = scene.CreateObject("Levels");
        root->SetActive(false);
        m_Screens = scene.CreateObject("Screens", root)->AddComponent<GarageScreenManager>();
        GameObject* settings = scene.CreateObject("Settings", root);
        settings->AddComponent<PreferencesPanel>()->Canvas = scene.CreateObject("Panel", settings);
        m_Screens->Preferences = settings->GetComponent<PreferencesPanel>();
        m_Manager = scene.CreateObject("GameManager", root)->AddComponent<GameManager>();
        GameObject* list = scene.CreateObject("List", root);
        GameObject* entry = scene.CreateObject("Entry", list);
        m_Template = entry->AddComponent<LevelSelectionItem>();
        m_Template->StartRaceButton = scene.CreateObject("Start", entry)->AddComponent<Button>();
        m_Template->LevelNameText = scene.CreateObject("Name", entry)->AddComponent<Text>();
        m_Template->PreviewImage = scene.CreateObject("Preview", entry)->AddComponent<Image>();
        // No file is written under this key. It only marks the template's picture, so a test can
        // tell an entry that kept it from one that received its own.
        m_Template->PreviewImage->SetPictureKey("images/template.png");
        m_Template->LockImage = scene.CreateObject("Lock", entry)->AddComponent<Image>();
        m_Template->LengthText = scene.CreateObject("Length", entry)->AddComponent<Text>();
        m_Template->RecordText = scene.CreateObject("Record", entry)->AddComponent<Text>();
        m_Selection = root->AddComponent<LevelSelection>();
        m_Selection->ItemTemplate = m_Template;
        m_Selection->GameManager = m_Manager;
        m_Selection->ScreenManager = m_Screens;
        m_Selection->BackButton = scene.CreateObject("Back", root)->AddComponent<Button>();
        root->SetActive(true);
        // Waking up, the manager goes to the start screen, so the list has to be opened after the
        // root is switched on.
        m_Screens->ShowLevelSelectionScreen();
    }

    // One letter per entry: o for open (start button, no lock), l for locked.
    std::string Locks() const {
        // An entry showing both the button and the lock, or neither, gives a question mark, which
        // matches no expected string. With the career at 3 the five entries read ooool.
        std::string locks;
        for (const Ref<LevelSelectionItem>& item : m_Selection->Items()) {
            const bool open = item->StartRaceButton->GetGameObject()->ActiveSelf();
            const bool locked = item->LockImage->GetGameObject()->ActiveSelf();
            locks += open && !locked ? 'o' : !open && locked ? 'l' : '?';
        }
        return locks;
    }

    ScopedMemoryStore m_Store;
    std::optional<std::string> m_Picture;
    std::unique_ptr<testing::TempAssets> m_Assets;
    GarageScreenManager* m_Screens = nullptr;
    GameManager* m_Manager = nullptr;
    LevelSelectionItem* m_Template = nullptr;
    LevelSelection* m_Selection = nullptr;
};

TEST_F(LevelSelectionTest, OnlyLevelsTheCareerHasReachedAreOpen) {
    struct Case {
        int32_t CareerIdx;
        const char* Locks;
    };
    // An entry is open when its index is not above the career index: 3 opens levels 0 to 3 and
    // leaves the last one locked. Index 12 lies in a later season, where the whole list stays
    // open.
    for (const Case& c : {Case{0, "ollll"}, Case{3, "ooool"}, Case{4, "ooooo"}, Case{12, "ooooo"}}) {
        // Clears the scene of the previous case, since every round builds the garage anew.
        World::Reset();
        GameManager::SetCurrentCareerLevelIdx(c.CareerIdx);
        Build();
        EXPECT_EQ(Locks(), c.Locks) << c.CareerIdx;
    }
}

TEST_F(LevelSelectionTest, EntriesAreNumberedFromOneAndTheTemplateIsHidden) {
    Build();
    ASSERT_EQ(m_Selection->Items().size(), static_cast<size_t>(k_LevelCount));
    for (int i = 0; i < k_LevelCount; ++i) {
        const LevelSelectionItem& item = *m_Selection->Items()[static_cast<size_t>(i)];
        EXPECT_EQ(item.LevelNameText->GetText(), Format(T(LevelSelectionItem::k_LevelNameTextId), i + 1));
        // The copies are placed beside the template under the same parent, which is why the
        // template has to be hidden: it would otherwise show as one entry too many.
        EXPECT_EQ(item.GetGameObject()->Parent(), m_Template->GetGameObject()->Parent());
        EXPECT_NE(&item, m_Template);
    }
    EXPECT_FALSE(m_Template->GetGameObject()->ActiveSelf());
}

TEST_F(LevelSelectionTest, StartingAnEntrySwitchesToTheMainScreenThenRacesThatLevelInFreeRide) {
    GameManager::SetCurrentCareerLevelIdx(3);
    Build();
    // Every switch closes the settings panel: the moment shows whether the race had started yet.
    bool switchedBeforeTheStart = false;
    // The handler overwrites the flag at each event, so the flag tells how things stood at the
    // last switch. It captures a local variable and is disconnected right after the click, before
    // the frames that load the level.
    Connection closed = Preferences::Closed.Subscribe([&] {
        switchedBeforeTheStart = m_Screens->CurrentScreen() == Screen::MainScreen && !GameManager::StartedFromGarage();
    });
    m_Selection->Items()[2]->StartRaceButton->Click();
    closed.Disconnect();
    EXPECT_TRUE(switchedBeforeTheStart);
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::MainScreen);
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
    // The third entry gives level index 2, while the career stays at 3: a free ride does not move
    // it.
    EXPECT_EQ(GameManager::LevelIdx(), 2);
    EXPECT_EQ(GameManager::CurrentCareerLevelIdx(), 3);
    ASSERT_TRUE(FramesUntil([] { return SceneManager::IsSceneLoaded("levels/level2.json"); }));
}

TEST_F(LevelSelectionTest, PreviewPicturesArriveAsTheyLoadAndAMissingOneKeepsTheTemplatesPicture) {
    Build();
    const auto& items = m_Selection->Items();
    // A load that fails also counts as done, so the wait ends for the missing picture too.
    ASSERT_TRUE(FramesUntil([&] { return items[0]->Handle().IsDone() && items[1]->Handle().IsDone(); }));
    // One more frame lets the entries take over what has finished loading.
    Frames(1);
    ASSERT_NE(items[0]->PreviewImage->Picture(), nullptr);
    EXPECT_EQ(items[0]->PreviewImage->PictureKey(), k_PictureKey);
    EXPECT_GT(items[0]->PreviewImage->Picture()->Width, 0);
    EXPECT_EQ(items[1]->PreviewImage->PictureKey(), "images/template.png");
    EXPECT_FALSE(items[2]->Handle().IsValid()) << "a level without a picture starts no load";
    EXPECT_EQ(items[2]->PreviewImage->PictureKey(), "images/template.png");
}

TEST_F(LevelSelectionTest, BackReturnsToTheMainScreen) {
    Build();
    m_Selection->BackButton->Click();
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::MainScreen);
}

TEST_F(LevelSelectionTest, EntriesShowTheCircuitsLengthInThePlayersUnitsAndItsBestTime) {
    // Free rides store under the level's index, career races under the career index, which runs
    // on past the level count: level 3's best is its second season's, level 4 has none.
    GameManager::SetCurrentCareerLevelIdx(8);
    // Career index 8 among five levels is the second season's fourth race. Level index 2 therefore
    // has two results, under 2 and 7, and shows the faster, 71.5 seconds. Level index 3 may look
    // under 3 and 8, both empty; 13 lies beyond the career and must not count.
    SavedProgress::SetRecordTime(0, 95.25f);
    SavedProgress::SetRecordTime(1, 3599.5f);
    SavedProgress::SetRecordTime(2, 80.0f);
    SavedProgress::SetRecordTime(2 + k_LevelCount, 71.5f);
    SavedProgress::SetRecordTime(3 + 2 * k_LevelCount, 60.0f);   // a season not begun yet is no race
    // Set outright, so the first check does not lean on whichever unit is the default.
    Preferences::SetUseImperialUnits(false);
    Build();
    struct Expect {
        bool LengthShown;
        const char* Metric;
        const char* Imperial;
        const char* Record;
    };
    // Values are rounded to one decimal: 2249 metres are 2.249 km, shown as 2.2, and about 1.397
    // miles, shown as 1.4. A record of 95.25 seconds reads 01:35.250.
    const Expect expected[k_LevelCount] = {
        {true, "2.2 km", "1.4 mi", "01:35.250"},
        {true, "2.7 km", "1.7 mi", "59:59.500"},
        {false, "", "", "01:11.500"},
        {true, "3.7 km", "2.3 mi", LevelSelectionItem::k_NoRecordText},
        {true, "4.2 km", "2.6 mi", LevelSelectionItem::k_NoRecordText},
    };
    auto check = [&](bool imperial) {
        for (int i = 0; i < k_LevelCount; ++i) {
            SCOPED_TRACE(i);
            const LevelSelectionItem& item = *m_Selection->Items()[static_cast<size_t>(i)];
            const Expect& e = expected[i];
            EXPECT_EQ(item.LengthText->GetGameObject()->ActiveSelf(), e.LengthShown);
            // A level of unknown length hides the field, so its text is not compared.
            if (e.LengthShown) {
                EXPECT_EQ(item.LengthText->GetText(), imperial ? e.Imperial : e.Metric);
            }
            EXPECT_EQ(item.RecordText->GetText(), e.Record);
        }
    };
    check(false);
    // A change of units in the settings shows the next time the list opens.
    Preferences::SetUseImperialUnits(true);
    // The template's parent holds the entries, so switching it off and on enables them again
    // without a new Build, and the same entries must now show miles.
    GameObject* list = m_Template->GetGameObject()->Parent();
    list->SetActive(false);
    list->SetActive(true);
    check(true);
}

} // namespace
} // namespace podium
