#pragma once
// The garage's screen switcher: one canvas shown at a time, with the settings panel as one more
// screen. Every switch closes the settings panel unless it opens it, so each one also saves the
// store and tells the settings' listeners; closing the panel with its own button leads back, at the
// end of that frame, to the screen it was opened from (the start screen or the car screen).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace podium {

class GameObject;
class PreferencesPanel;

class GarageScreenManager : public Component {
    PODIUM_COMPONENT(GarageScreenManager)
public:
    enum class Screen : int32_t { Preferences = 0, ModeSelection = 1, MainScreen = 2, LevelSelection = 3, MainScreen2 = 4 };

    // Outgoing links; settings of the game rather than code.
    static constexpr const char* k_MoreGamesUrl = "https://play.google.com/store/search?q=pub:Podium%20Games&c=apps";
    static constexpr const char* k_FacebookUrl = "https://www.facebook.com/podiumgames";
    static constexpr const char* k_YoutubeUrl = "https://www.youtube.com/@podiumgames";

    Ref<GameObject> MainScreen;
    Ref<GameObject> ModeSelectionScreen;
    Ref<GameObject> LevelSelectonScreen;
    Ref<PreferencesPanel> Preferences;
    Ref<GameObject> MainScreen2;

    template <class V> void VisitFields(V& v) {
        v("MainScreen", MainScreen);
        v("ModeSelectionScreen", ModeSelectionScreen);
        v("LevelSelectonScreen", LevelSelectonScreen);
        v("Preferences", Preferences);
        v("MainScreen2", MainScreen2);
    }

    Screen CurrentScreen() const { return m_CurrentScreen; }
    void OpenScreen(Screen screen);

    void ShowMainScreen() { OpenScreen(Screen::MainScreen); }
    void ShowModeSelectionScreen() { OpenScreen(Screen::ModeSelection); }
    void ShowPreferences() { OpenScreen(Screen::Preferences); }
    void ShowLevelSelectionScreen() { OpenScreen(Screen::LevelSelection); }
    void garage() { OpenScreen(Screen::MainScreen2); }
    void moregames();
    void facebook();
    void youtube();

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    static void OpenLink(const std::string& url);

    Screen m_CurrentScreen = Screen::MainScreen2;
    Screen m_ScreenBeforePreferences = Screen::MainScreen;
};

} // namespace podium
