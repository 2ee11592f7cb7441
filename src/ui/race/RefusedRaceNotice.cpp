/*
 * Waits for the race to fail, then shows the panel once and listens for a way out. OnUpdate has
 * three phases: hidden and polling the race, shown and reading the back keys, and leaving, when it
 * does nothing more. The button and the keys both go through Leave, which hands over to the pause
 * menu's way to the garage.
 */
#include "ui/race/RefusedRaceNotice.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "progress/LevelManager.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"
#include "ui/race/PauseMenu.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RefusedRaceNotice)

std::string RefusedRaceNotice::LevelName(const std::string& scenePath) {
    std::string error;
    // If the list cannot be loaded or has no level with this path, the error text is dropped and
    // the path itself serves as the name.
    if (const auto levels = LevelManager::Load(LevelManager::k_DefaultKey, error))
        for (int32_t i = 0; i < levels->LevelCount(); ++i)
            if (levels->GetLevel(i).ScenePath() == scenePath)
                return Format(LocalizationManager::GetLocalizedText(k_LevelNameTextId), i + 1);
    return scenePath;
}

void RefusedRaceNotice::OnCreate() {
    if (GameObject* canvas = Canvas.Get()) canvas->SetActive(false);
}

void RefusedRaceNotice::OnEnable() {
    if (BackButton) m_BackClick = BackButton->OnClick.AddListener([this] { Leave(); });
}

void RefusedRaceNotice::OnDisable() { m_BackClick.Disconnect(); }

bool RefusedRaceNotice::IsShown() const { return Canvas && Canvas->ActiveSelf(); }

void RefusedRaceNotice::OnUpdate() {
    if (!IsShown()) {
        if (RaceManager && RaceManager->HasFailed()) Show();
        return;
    }
    // Must come before the loading screen is hidden below: Leave brings that screen up again for
    // the garage, and the next frame would otherwise take it down.
    if (m_Leaving) return;
    // A level started on its own brings in the shared scene behind the loading screen and
    // counts on the race to lift it once the grid stands; this race never gets there.
    if (LoadingScreen::IsShown()) LoadingScreen::Hide();
    if (BackWanted()) Leave();
}

bool RefusedRaceNotice::BackWanted() {
    if (Input::BackPressed() || Input::GetKeyDown(Key::Enter)) return true;
    for (GamepadButton button : {GamepadButton::Back, GamepadButton::East, GamepadButton::South})
        if (Input::GetGamepadButtonDown(button)) return true;
    return false;
}

// Each label and view is optional, so a panel with missing parts still shows the rest.
void RefusedRaceNotice::Show() {
    const Scene* scene = GetGameObject()->GetScene();
    if (Text* level = LevelText.Get()) level->SetText(LevelName(scene ? scene->Path() : std::string()));
    if (Text* body = BodyText.Get()) body->SetText(LocalizationManager::GetLocalizedText(k_BodyTextId));
    if (Text* details = DetailsText.Get()) details->SetText(RaceManager ? RaceManager->FailureReason() : std::string());
    for (Ref<GameObject>& view : RaceViews)
        if (GameObject* object = view.Get()) object->SetActive(false);
    if (GameObject* canvas = Canvas.Get()) canvas->SetActive(true);
}

void RefusedRaceNotice::Leave() {
    // The button and a key can both ask to leave; the flag lets only the first start the load, and
    // it is never cleared.
    if (m_Leaving) return;
    m_Leaving = true;
    PauseMenu::Quit();
}

} // namespace podium
