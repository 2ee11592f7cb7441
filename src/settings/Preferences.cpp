/*
 * Gives the player's settings typed access to the key-value store. Getters ask the store on every
 * call and fall back to a default for a key not yet written; setters share two helpers that
 * announce the change. Values pass through as given, with no range check here.
 */
#include "settings/Preferences.h"

#include "platform/app/SystemLanguage.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/Store.h"
#include "platform/vehicle/CarController.h"

namespace podium {

namespace {
// Stores first and raises Changed after, so a listener that reads the setting back gets the new
// value.
void WriteFloat(const char* key, float value) {
    Store::SetFloat(key, value);
    Preferences::Changed.Raise();
}

void WriteInt(const char* key, std::int32_t value) {
    Store::SetInt(key, value);
    Preferences::Changed.Raise();
}
} // namespace

float Preferences::MusicVolume() { return Store::GetFloat(k_MusicVolumeKey, k_DefaultVolume); }
void Preferences::SetMusicVolume(float volume) { WriteFloat(k_MusicVolumeKey, volume); }

float Preferences::SfxVolume() { return Store::GetFloat(k_SfxVolumeKey, k_DefaultVolume); }
void Preferences::SetSfxVolume(float volume) { WriteFloat(k_SfxVolumeKey, volume); }

// Until a level is chosen, this follows the level in force.
std::int32_t Preferences::Quality() { return Store::GetInt(k_QualityKey, QualitySettings::GetQualityLevel()); }
void Preferences::SetQuality(std::int32_t level) { WriteInt(k_QualityKey, level); }

float Preferences::ResolutionMultiplier() { return Store::GetFloat(k_ResolutionKey, k_DefaultResolutionMultiplier); }
void Preferences::SetResolutionMultiplier(float multiplier) { WriteFloat(k_ResolutionKey, multiplier); }

float Preferences::SteeringSensitivity() { return Store::GetFloat(k_SensitivityKey, k_DefaultSteeringSensitivity); }
void Preferences::SetSteeringSensitivity(float sensitivity) { WriteFloat(k_SensitivityKey, sensitivity); }

// Only a stored 1 means on, so an unset preference reads as off.
bool Preferences::IsPostProcessingEnabled() { return Store::GetInt(k_PostProcessKey, 0) == 1; }
void Preferences::SetIsPostProcessingEnabled(bool enabled) { WriteInt(k_PostProcessKey, enabled ? 1 : 0); }

bool Preferences::UseImperialUnits() {
    // The language decides only while no choice is stored; this default is not written back.
    const std::int32_t byLanguage = GetSystemLanguage() == SystemLanguage::English ? 1 : 0;
    return Store::GetInt(k_ImperialUnitsKey, byLanguage) == 1;
}
void Preferences::SetUseImperialUnits(bool imperial) { WriteInt(k_ImperialUnitsKey, imperial ? 1 : 0); }

// Copies the value once: a later change reaches the car only through another call.
void Preferences::ApplySteeringSensitivity(CarController* playerCar) {
    if (playerCar) playerCar->SteeringSensitivity = SteeringSensitivity();
}

} // namespace podium
