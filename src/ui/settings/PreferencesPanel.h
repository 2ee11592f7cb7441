#pragma once
// The settings panel: its widgets are bound to the stored settings (see settings/Preferences.h),
// sliders write at once, the quality and units toggles are committed once a frame when each group
// has exactly one toggle on and the panel is shown. Opening and closing only show and hide the
// panel and raise the settings' Opened and Closed events; closing also flushes the store.
//
// The component sits on an object that stays active, with the panel itself as Canvas.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <vector>

namespace podium {

class Button;
class GameObject;
class Slider;
class Toggle;

class PreferencesPanel : public Component {
    PODIUM_COMPONENT(PreferencesPanel)
public:
    Ref<GameObject> Canvas;            // shown while the panel is open
    Ref<Slider> MusicVolumeSlider;
    Ref<Slider> SfxVolumeSlider;
    Ref<Button> CloseButton;
    Ref<GameObject> UnitsToggleGroup;   // two toggles: imperial, then metric
    Ref<GameObject> QualityToggleGroup; // one toggle per quality level, in level order
    Ref<Slider> ResolutionSlider;
    Ref<Slider> SteeringSensitivitySlider;
    Ref<Toggle> PostProcessingToggle;

    template <class V> void VisitFields(V& v) {
        v("Canvas", Canvas);
        v("MusicVolumeSlider", MusicVolumeSlider);
        v("SfxVolumeSlider", SfxVolumeSlider);
        v("CloseButton", CloseButton);
        v("UnitsToggleGroup", UnitsToggleGroup);
        v("QualityToggleGroup", QualityToggleGroup);
        v("ResolutionSlider", ResolutionSlider);
        v("SteeringSensitivitySlider", SteeringSensitivitySlider);
        v("PostProcessingToggle", PostProcessingToggle);
    }

    void Open();
    void Close();
    bool IsOpen() const;
    void OnToggleChanged(bool) { m_TogglesDirty = true; }
    bool TogglesDirty() const { return m_TogglesDirty; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    std::vector<Toggle*> CollectToggles(const Ref<GameObject>& group);
    static int CountOn(const std::vector<Ref<Toggle>>& toggles);

    bool m_TogglesDirty = false;
    std::vector<Ref<Toggle>> m_UnitsToggles;
    std::vector<Ref<Toggle>> m_QualityToggles;
    std::vector<Connection> m_Listeners;
};

} // namespace podium
