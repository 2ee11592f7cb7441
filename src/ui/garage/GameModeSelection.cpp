/*
 * Connects the mode screen's buttons whenever it is enabled and disconnects them when it is
 * disabled, so the handlers act only while it is active. Enabling also rewrites the season line
 * from the current career index, which may have moved on since the last visit.
 */
#include "ui/garage/GameModeSelection.h"

#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/LevelManager.h"
#include "ui/garage/GarageScreenManager.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(GameModeSelection)

std::string GameModeSelection::SeasonText(int32_t careerIdx, int32_t levelCount) {
    // Both numbers count from 1: with 10 levels, index 23 gives season 23 / 10 + 1 = 3 and race 23
    // % 10 + 1 = 4.
    const int32_t season = careerIdx / levelCount + 1;
    const int32_t race = careerIdx % levelCount + 1;
    return Format(LocalizationManager::GetLocalizedText(k_SeasonTextId), season) + "\n" +
           Format(LocalizationManager::GetLocalizedText(k_RaceTextId), race);
}

int32_t GameModeSelection::LevelCount() {
    // -1 means not read yet. A failed load stores 0, so the catalogue is tried, and the error
    // logged, only once per component.
    if (m_LevelCount < 0) {
        std::string error;
        const auto levels = podium::LevelManager::Load(LevelManager, error);
        if (!levels) Log::Error("mode selection: cannot read the level catalogue: " + error);
        m_LevelCount = levels ? levels->LevelCount() : 0;
    }
    return m_LevelCount;
}

void GameModeSelection::OnEnable() {
    if (CareerButton) m_Career = CareerButton->OnClick.AddListener([this] { StartCareerRace(); });
    if (FreeRideButton) m_FreeRide = FreeRideButton->OnClick.AddListener([this] { OpenLevelSelection(); });
    if (BackButton) m_Back = BackButton->OnClick.AddListener([this] { Back(); });
    // The catalogue is never empty; a broken one leaves the line blank rather than divide by zero.
    const int32_t levelCount = LevelCount();
    if (SeasonInfoText && levelCount > 0)
        SeasonInfoText->SetText(SeasonText(podium::GameManager::CurrentCareerLevelIdx(), levelCount));
}

void GameModeSelection::OnDisable() {
    m_Career.Disconnect();
    m_FreeRide.Disconnect();
    m_Back.Disconnect();
}

void GameModeSelection::StartCareerRace() {
    if (GameManager) GameManager->StartCareerRace();
}

void GameModeSelection::OpenLevelSelection() {
    if (ScreenManager) ScreenManager->OpenScreen(GarageScreenManager::Screen::LevelSelection);
}

void GameModeSelection::Back() {
    if (ScreenManager) ScreenManager->OpenScreen(GarageScreenManager::Screen::MainScreen);
}

} // namespace podium
