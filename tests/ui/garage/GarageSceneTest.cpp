// The shipped garage and shared scenes: every screen is wired to its widgets, the settings panel
// has a toggle per quality level, and every label's text id has an English text.
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"
#include "platform/core/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Toggle.h"
#include "scenes/LoadingScreen.h"
#include "support/EngineFixture.h"
#include "ui/garage/CarSelection.h"
#include "ui/garage/GameModeSelection.h"
#include "ui/garage/GarageScreenButton.h"
#include "ui/garage/GarageScreenManager.h"
#include "ui/garage/LevelSelection.h"
#include "ui/settings/PreferencesPanel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace podium {
namespace {

// No test here steps a frame, so the checks see the wiring as it stands right after the two scenes
// load, before any per-frame code could alter it.
class GarageSceneTest : public testing::EngineTest {
protected:
    // The localization singleton is reset first, so no state from an earlier test carries over.
    // Common is loaded additively because it has to join the garage; the tests look for components
    // of both scenes at once.
    void SetUp() override {
        EngineTest::SetUp();
        LocalizationManager::ResetInstance();
        ASSERT_NE(SceneManager::LoadScene("Garage"), nullptr);
        ASSERT_NE(SceneManager::LoadScene("Common", LoadSceneMode::Additive), nullptr);
    }
    // Inactive objects are searched too, since a screen that is hidden at start must still be
    // found. A duplicate fails just as a missing component does. It throws because a gtest ASSERT
    // cannot be used in a function that returns a value; the exception ends the test as a failure.
    template <class T>
    static T& One() {
        const std::vector<T*> found = FindObjectsOfType<T>(true);
        if (found.size() != 1) throw std::runtime_error("expected exactly one component of a kind");
        return *found.front();
    }
    ScopedMemoryStore m_Store;
};

TEST_F(GarageSceneTest, EveryScreenIsWiredToItsWidgets) {
    const auto& screens = One<GarageScreenManager>();
    // The loop runs over pointers, so the scene's own references are tested in place and not
    // copies of them.
    for (const Ref<GameObject>* canvas :
         {&screens.MainScreen, &screens.ModeSelectionScreen, &screens.LevelSelectonScreen, &screens.MainScreen2})
        EXPECT_TRUE(*canvas);
    EXPECT_TRUE(screens.Preferences);

    const auto& cars = One<CarSelection>();
    // The references are joined into one check, so a failure says that one of them is empty but
    // not which.
    EXPECT_TRUE(cars.TopSpeedSlider && cars.PowerSlider && cars.BrakesSlider && cars.PriceText && cars.StartRaceButton &&
                cars.PurchaseButton && cars.CoinsText && cars.NextButton && cars.PreviousButton && cars.ScreenManager &&
                cars.PreferencesButton && cars.NotEnoughCoinsText && cars.PricePanel);
    EXPECT_FALSE(cars.CarPurchaseSound.empty());

    const auto& modes = One<GameModeSelection>();
    EXPECT_TRUE(modes.GameManager && modes.CareerButton && modes.FreeRideButton && modes.BackButton && modes.ScreenManager &&
                modes.SeasonInfoText);

    const auto& levels = One<LevelSelection>();
    EXPECT_TRUE(levels.ItemTemplate && levels.GameManager && levels.BackButton && levels.ScreenManager);
    const LevelSelectionItem& entry = *levels.ItemTemplate;
    EXPECT_TRUE(entry.StartRaceButton && entry.LevelNameText && entry.PreviewImage && entry.LockImage);

    // Find gives null for an action it does not know, so a misspelt name in the scene data fails
    // here, with the name printed, before a player meets a button that does nothing.
    for (GarageScreenButton* button : FindObjectsOfType<GarageScreenButton>(true)) {
        EXPECT_TRUE(button->ScreenManager) << button->GetGameObject()->Path();
        EXPECT_NE(GarageScreenButton::Find(button->Action), nullptr) << button->Action;
    }
    EXPECT_TRUE(One<LoadingScreen>().Canvas);
}

TEST_F(GarageSceneTest, TheSettingsPanelHasAToggleForEachQualityLevelAndTwoForTheUnits) {
    const auto& panel = One<PreferencesPanel>();
    ASSERT_TRUE(panel.QualityToggleGroup && panel.UnitsToggleGroup);
    // The expected number comes from the settings, so adding a quality level without giving the
    // scene a toggle for it fails.
    EXPECT_EQ(panel.QualityToggleGroup->GetComponentsInChildren<Toggle>(true).size(),
              static_cast<size_t>(QualitySettings::Count()));
    EXPECT_EQ(panel.UnitsToggleGroup->GetComponentsInChildren<Toggle>(true).size(), 2u);
    EXPECT_TRUE(panel.Canvas && panel.MusicVolumeSlider && panel.SfxVolumeSlider && panel.CloseButton &&
                panel.ResolutionSlider && panel.SteeringSensitivitySlider && panel.PostProcessingToggle);
}

TEST_F(GarageSceneTest, EveryLabelsTextIdHasAnEnglishText) {
    const std::vector<LocalizedText*> labels = FindObjectsOfType<LocalizedText>(true);
    // Without this check the loop below would pass on a scene in which no label was found.
    ASSERT_FALSE(labels.empty());
    for (const LocalizedText* label : labels) {
        // A label with id 0 is left out; any other id must lead to a text that is not empty.
        if (label->TextID() == 0) continue;
        EXPECT_FALSE(LocalizationManager::GetLocalizedText(label->TextID()).empty()) << label->GetGameObject()->Path();
    }
}

} // namespace
} // namespace podium
