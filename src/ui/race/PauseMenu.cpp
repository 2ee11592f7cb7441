/*
 * Button clicks, the back key and the gamepad all end in Open or Close, which switch the canvas
 * and the race's pause together. The canvas's active flag is the one record of whether the menu is
 * open, so nothing else has to be kept in step with it. The display settings come from the
 * preferences store: ApplyPreferences reads them at creation and again on the store's Closed
 * event.
 */
#include "ui/race/PauseMenu.h"

#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/QualitySettings.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace podium {

PODIUM_REGISTER_COMPONENT(PauseMenu)

namespace {
// Equal within a millionth of the larger value (and a few float steps near zero).
bool Approximately(float a, float b) {
    // The second term is about 9.5e-7 and keeps the tolerance above zero: 0 against 0 gives 0 <
    // 9.5e-7 and counts as equal in spite of the strict comparison.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

void Bind(ScopedConnection& slot, const Ref<Button>& button, std::function<void()> action) {
    if (button) slot = button->OnClick.AddListener(std::move(action));
}
} // namespace

void PauseMenu::OnCreate() {
    if (Canvas) Canvas->SetActive(false);
    // Held from creation to destruction, unlike the button listeners, so settings are also applied
    // while the component is disabled.
    m_PreferencesClosed = podium::Preferences::Closed.Subscribe([this] { ApplyPreferences(); });
    ApplyPreferences();
}

void PauseMenu::OnDestroy() { m_PreferencesClosed.Disconnect(); }

void PauseMenu::OnEnable() {
    Bind(m_PauseClick, PauseButton, [this] { Open(); });
    Bind(m_ResumeClick, ResumeButton, [this] { Close(); });
    Bind(m_QuitClick, QuitButton, [] { Quit(); });
    Bind(m_OptionsClick, OptionsButton, [this] { OpenPreferences(); });
}

void PauseMenu::OnDisable() {
    m_PauseClick.Disconnect();
    m_ResumeClick.Disconnect();
    m_QuitClick.Disconnect();
    m_OptionsClick.Disconnect();
}

void PauseMenu::OnUpdate() {
    // A refused race has nothing to pause; its notice takes the back key.
    if (RaceManager && RaceManager->HasFailed()) return;
    if (Input::BackPressed() || Input::GetGamepadButtonDown(GamepadButton::Start)) Toggle();
    // The pad's B is Back in a menu; in the race it is the handbrake.
    else if (IsOpen() && Input::GetGamepadButtonDown(GamepadButton::East)) Close();
}

// Without a canvas this is always false, so Toggle then always takes the Open branch.
bool PauseMenu::IsOpen() const { return Canvas && Canvas->ActiveSelf(); }

void PauseMenu::Open() {
    if (Canvas) Canvas->SetActive(true);
    if (RaceManager) RaceManager->Pause();
}

void PauseMenu::Close() {
    if (RaceManager) RaceManager->Unpause();
    if (Canvas) Canvas->SetActive(false);
    if (Preferences) Preferences->Close();
}

void PauseMenu::Toggle() {
    if (IsOpen()) Close();
    else Open();
}

void PauseMenu::OpenPreferences() {
    if (Preferences) Preferences->Open();
}

void PauseMenu::Quit() {
    LoadingScreen::LoadSceneCovered(k_GarageSceneName);
}

void PauseMenu::SetResolution() {
    const float m = podium::Preferences::ResolutionMultiplier();
    // The applied multiplier starts at 0, so the first call gets past this check for any
    // multiplier that is not practically zero.
    if (Approximately(m, m_CurrentResolutionMultiplier)) return;
    const Vector2 native = Window::NativeDisplaySize();
    const float longSide = std::max(native.x, native.y);
    const float shortSide = std::min(native.x, native.y);
    m_CurrentResolutionMultiplier = m;
    // A 1080 by 1920 display with a multiplier of 0.5 gives 960 by 540; the casts drop any
    // fraction of a pixel.
    Window::SetResolution(static_cast<int>(m * longSide), static_cast<int>(m * shortSide), true);
}

void PauseMenu::ApplyPreferences() {
    QualitySettings::SetQualityLevel(podium::Preferences::Quality(), true);
    SetResolution();
    if (PostProcessing) PostProcessing->SetEnabled(podium::Preferences::IsPostProcessingEnabled());
}

} // namespace podium
