/*
 * Keeps m_CurrentScreen and the canvases in step by sending every switch through OpenScreen.
 * OnLateUpdate notices a settings panel that was closed from outside OpenScreen and switches back
 * to the remembered screen.
 */
#include "ui/garage/GarageScreenManager.h"

#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "ui/settings/PreferencesPanel.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(GarageScreenManager)

namespace {
void ShowIf(const Ref<GameObject>& canvas, bool shown) {
    if (canvas) canvas->SetActive(shown);
}
} // namespace

void GarageScreenManager::OnCreate() { OpenScreen(Screen::MainScreen2); }

void GarageScreenManager::OpenScreen(Screen screen) {
    // Stored only when coming from another screen. Asking for Preferences twice would otherwise
    // store Preferences itself, and closing the panel would open it again.
    if (screen == Screen::Preferences && m_CurrentScreen != Screen::Preferences) m_ScreenBeforePreferences = m_CurrentScreen;
    m_CurrentScreen = screen;
    ShowIf(MainScreen, screen == Screen::MainScreen);
    ShowIf(ModeSelectionScreen, screen == Screen::ModeSelection);
    ShowIf(LevelSelectonScreen, screen == Screen::LevelSelection);
    ShowIf(MainScreen2, screen == Screen::MainScreen2);
    if (!Preferences) return;
    if (screen == Screen::Preferences) Preferences->Open();
    else Preferences->Close();
}

void GarageScreenManager::OnLateUpdate() {
    // OpenScreen moves m_CurrentScreen off Preferences, so this acts once per closing.
    if (m_CurrentScreen == Screen::Preferences && Preferences && !Preferences->IsOpen()) OpenScreen(m_ScreenBeforePreferences);
}

void GarageScreenManager::OpenLink(const std::string& url) { Window::OpenUrl(url); }
void GarageScreenManager::moregames() { OpenLink(k_MoreGamesUrl); }
void GarageScreenManager::facebook() { OpenLink(k_FacebookUrl); }
void GarageScreenManager::youtube() { OpenLink(k_YoutubeUrl); }

} // namespace podium
