/*
 * Converts linear volumes to decibel parameters on an audio mixer and keeps them in step with the
 * stored settings. OnStart and the Preferences::Changed handler push both volumes through
 * SetParameter; reads come back through GetParameter. While m_Muted is set, the handler updates
 * the cached volumes instead, and unmuting writes those to the mixer. Mixer and effects group are
 * looked up from their keys when first needed.
 */
#include "settings/VolumeControl.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/vehicle/EngineSound.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(VolumeControl)

namespace {
constexpr float k_MinLinear = 0.0001f;
} // namespace

float VolumeControl::Value01ToDb(float value) {
    // std::clamp hands NaN back unchanged, because both of its comparisons are false, so NaN is
    // turned into 0 first.
    const float clamped = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    return 20.0f * std::log10(k_MinLinear + (1.0f - k_MinLinear) * clamped);
}

// Undoes the logarithm but not the lift in Value01ToDb: 0 becomes -80 dB and reads back as 0.0001,
// and 0.5 reads back as 0.50005.
float VolumeControl::DbToValue01(float db) { return std::clamp(std::pow(10.0f, db / 20.0f), 0.0f, 1.0f); }

std::shared_ptr<AudioMixer> VolumeControl::Mixer() {
    // Only the main mixer can be found by name; with any other key the slot stays empty until
    // SetMixer fills it.
    if (!m_Mixer.Data && m_Mixer.Key == AudioMixer::Main()->Name()) m_Mixer.Data = AudioMixer::Main();
    return std::static_pointer_cast<AudioMixer>(m_Mixer.Data);
}

void VolumeControl::SetMixer(std::shared_ptr<AudioMixer> mixer) {
    // The name has to be read before the move on the next line empties the pointer.
    m_Mixer.Key = mixer ? mixer->Name() : std::string();
    m_Mixer.Data = std::move(mixer);
    m_SfxGroup.Data.reset(); // looked up again in the new mixer
}

std::shared_ptr<AudioMixerGroup> VolumeControl::SfxGroup() {
    // A failed lookup is not remembered, so it is repeated at the next call.
    if (!m_SfxGroup.Data && !m_SfxGroup.Key.empty())
        if (const auto mixer = Mixer()) m_SfxGroup.Data = mixer->FindGroup(m_SfxGroup.Key);
    return std::static_pointer_cast<AudioMixerGroup>(m_SfxGroup.Data);
}

void VolumeControl::SetSfxGroup(std::shared_ptr<AudioMixerGroup> group) {
    m_SfxGroup.Key = group ? group->Path() : std::string();
    m_SfxGroup.Data = std::move(group);
}

void VolumeControl::SetParameter(const char* name, float value01) {
    if (const auto mixer = Mixer()) mixer->SetFloat(name, Value01ToDb(value01));
}

float VolumeControl::GetParameter(const char* name) {
    const auto mixer = Mixer();
    float db = AudioMixerGroup::k_SilenceDb;
    if (!mixer || !mixer->GetFloat(name, db)) return 0.0f;
    return DbToValue01(db);
}

float VolumeControl::SfxVolume() { return GetParameter(k_SfxParameter); }
void VolumeControl::SetSfxVolume(float value) {
    SetParameter(k_SfxParameter, value);
    SetParameter(k_UiParameter, value);
}
float VolumeControl::MusicVolume() { return GetParameter(k_MusicParameter); }
void VolumeControl::SetMusicVolume(float value) { SetParameter(k_MusicParameter, value); }

void VolumeControl::SetMuteAll(bool muted) {
    // A second mute in a row would otherwise cache the silenced levels, and unmuting would then
    // restore silence.
    if (muted == m_Muted) return;
    m_Muted = muted;
    if (muted) {
        m_CachedMusicVolume = MusicVolume();
        m_CachedSfxVolume = SfxVolume();
        SetMusicVolume(0.0f);
        // Written directly because SetSfxVolume would silence the interface as well.
        SetParameter(k_SfxParameter, 0.0f);
    } else {
        SetMusicVolume(m_CachedMusicVolume);
        SetSfxVolume(m_CachedSfxVolume);
    }
}

void VolumeControl::OnPreferencesChanged() {
    const float sfx = Preferences::SfxVolume();
    if (m_Muted) {
        // Heard only once the race resumes, except on the pause menu's own clicks.
        m_CachedSfxVolume = sfx;
        SetParameter(k_UiParameter, sfx);
        m_CachedMusicVolume = Preferences::MusicVolume();
        return;
    }
    SetSfxVolume(sfx);
    SetMusicVolume(Preferences::MusicVolume());
}

void VolumeControl::OnSfxSourceCreated(AudioSource& source) { source.SetOutputAudioMixerGroup(SfxGroup()); }

void VolumeControl::OnEnable() {
    if (!Mixer()) Log::Warning("volume control: no mixer named " + m_Mixer.Key);
    // The events are static and can outlive this component, so the handlers hold a Ref and test it
    // before each call.
    Ref<VolumeControl> self(this);
    m_SourceConnection = EngineSound::AudioSourceCreated.Subscribe([self](AudioSource& source) {
        if (VolumeControl* control = self.Get()) control->OnSfxSourceCreated(source);
    });
    m_PreferencesConnection = Preferences::Changed.Subscribe([self] {
        if (VolumeControl* control = self.Get()) control->OnPreferencesChanged();
    });
}

void VolumeControl::OnStart() {
    // Changed is raised only by writes, so the stored values have to be pushed once here.
    SetSfxVolume(Preferences::SfxVolume());
    SetMusicVolume(Preferences::MusicVolume());
}

void VolumeControl::OnDisable() {
    m_SourceConnection.Disconnect();
    m_PreferencesConnection.Disconnect();
}

} // namespace podium
