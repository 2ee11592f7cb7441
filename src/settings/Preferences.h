#pragma once
// The player's settings, each a static property over a key of the persistent store, and the
// three events through which the settings panel announces itself. Setters write without flushing
// (a slider reports many values while dragged); the panel (ui/settings/PreferencesPanel) flushes
// when it closes.
#include "platform/core/Event.h"

#include <cstdint>

namespace podium {

class CarController;

class Preferences {
public:
    static constexpr const char* k_MusicVolumeKey = "musicVol";
    static constexpr const char* k_SfxVolumeKey = "sfxVol";
    static constexpr const char* k_QualityKey = "quality";
    static constexpr const char* k_ResolutionKey = "resolution";
    static constexpr const char* k_SensitivityKey = "sensitivity";
    static constexpr const char* k_PostProcessKey = "postprocess";
    static constexpr const char* k_ImperialUnitsKey = "imperialUnits";

    static constexpr float k_DefaultVolume = 1.0f;
    static constexpr float k_DefaultResolutionMultiplier = 0.85f;
    static constexpr float k_DefaultSteeringSensitivity = 3.0f;

    // After the panel is shown.
    static inline Event<> Opened;
    // After the store is flushed, before the panel is hidden: the moment to apply settings.
    static inline Event<> Closed;
    // After every property write, whether or not the value changed.
    static inline Event<> Changed;

    // Linear volumes, 0 to 1.
    static float MusicVolume();
    static void SetMusicVolume(float volume);
    static float SfxVolume();
    static void SetSfxVolume(float volume);

    // Index of a graphics quality level; unset, it reads as the level in force at the time.
    static std::int32_t Quality();
    static void SetQuality(std::int32_t level);

    // Factor on the device's native resolution.
    static float ResolutionMultiplier();
    static void SetResolutionMultiplier(float multiplier);

    // Handed to the player's car controller.
    static float SteeringSensitivity();
    static void SetSteeringSensitivity(float sensitivity);
    // The one writer of the player's car's steering sensitivity: on the grid and when the panel closes.
    static void ApplySteeringSensitivity(CarController* playerCar);

    // Stored as 1 or 0; only a stored 1 reads as on.
    static bool IsPostProcessingEnabled();
    static void SetIsPostProcessingEnabled(bool enabled);

    // Stored as 1 or 0; only a stored 1 reads as imperial. Unset, English devices get imperial.
    static bool UseImperialUnits();
    static void SetUseImperialUnits(bool imperial);
};

} // namespace podium
