#pragma once
// The race's pause overlay: pauses and resumes the race, opens the settings panel over it, and
// leaves for the garage. It also applies the display settings (quality level, render resolution,
// post-processing) once when the race scene starts and whenever the settings panel closes.
//
// The back key (Escape on desktops) and the gamepad's Start toggle it, except in a race that was
// refused; the pad's B closes it. Closing it always closes the settings panel too,
// so the store is saved and the settings are applied on every resume.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/PostProcessing.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"
#include "ui/settings/PreferencesPanel.h"

namespace podium {

class GameObject;

class PauseMenu : public Component {
    PODIUM_COMPONENT(PauseMenu)
public:
    static constexpr const char* k_GarageSceneName = "Garage";

    Ref<podium::RaceManager> RaceManager;
    Ref<GameObject> Canvas;                  // the overlay
    Ref<Button> ResumeButton;
    Ref<Button> OptionsButton;
    Ref<Button> QuitButton;
    Ref<PreferencesPanel> Preferences;
    Ref<Button> PauseButton;                 // on the race HUD
    Ref<podium::PostProcessing> PostProcessing;

    template <class V> void VisitFields(V& v) {
        v("RaceManager", RaceManager);
        v("Canvas", Canvas);
        v("ResumeButton", ResumeButton);
        v("OptionsButton", OptionsButton);
        v("QuitButton", QuitButton);
        v("Preferences", Preferences);
        v("PauseButton", PauseButton);
        v("PostProcessing", PostProcessing);
    }

    void Open();
    void Close();
    void Toggle();
    bool IsOpen() const;
    void OpenPreferences();
    // Shows the loading screen and loads the garage in place of the race, still paused: the
    // garage puts the time scale back itself.
    static void Quit();

    void ApplyPreferences();
    // Native size times the stored multiplier, the longer side as the width; only when the
    // multiplier differs from the one applied last.
    void SetResolution();

    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float m_CurrentResolutionMultiplier = 0.0f;
    Connection m_PreferencesClosed;
    ScopedConnection m_PauseClick;
    ScopedConnection m_ResumeClick;
    ScopedConnection m_QuitClick;
    ScopedConnection m_OptionsClick;
};

} // namespace podium
