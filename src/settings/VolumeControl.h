#pragma once
// Puts the two volume settings onto the mixer's decibel parameters, follows every change of the
// settings, silences the race while it is paused, and sends the sounds that the vehicle package
// makes into the effects group. The interface's sounds follow the effects volume but keep
// sounding through a pause, so the pause menu's buttons click like every other.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <memory>

namespace podium {

class AudioMixer;
class AudioMixerGroup;
class AudioSource;

class VolumeControl : public Component {
    PODIUM_COMPONENT(VolumeControl)
public:
    template <class V> void VisitFields(V& v) {
        v("Mixer", m_Mixer);
        v("SfxGroup", m_SfxGroup);
    }

    static constexpr const char* k_SfxParameter = "SfxVolume";
    static constexpr const char* k_MusicParameter = "MusicVolume";
    static constexpr const char* k_UiParameter = "UiVolume";

    // The mixer and its effects group, named in the scene ("Main", "Effects"); null when the
    // scene names none that exists.
    std::shared_ptr<AudioMixer> Mixer();
    void SetMixer(std::shared_ptr<AudioMixer> mixer);
    std::shared_ptr<AudioMixerGroup> SfxGroup();
    void SetSfxGroup(std::shared_ptr<AudioMixerGroup> group);

    // Linear 0..1 onto -80..0 dB. Zero must reach -80 dB, the mixer's silence, so the value is
    // lifted to 0.0001 before the logarithm.
    static float Value01ToDb(float value);
    static float DbToValue01(float db);

    // Linear volumes, read back from the mixer. The effects volume sets the interface's too.
    float SfxVolume();
    void SetSfxVolume(float value);
    float MusicVolume();
    void SetMusicVolume(float value);

    // The race's pause: muting remembers the volumes, unmuting restores them (with whatever the
    // settings became in between). The interface is not muted.
    void SetMuteAll(bool muted);
    bool IsMuted() const { return m_Muted; }

    void OnPreferencesChanged();
    void OnSfxSourceCreated(AudioSource& source);

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void SetParameter(const char* name, float value01);
    float GetParameter(const char* name);

    ResourceSlot m_Mixer{"Main", nullptr};
    ResourceSlot m_SfxGroup{"Effects", nullptr};
    bool m_Muted = false;
    float m_CachedSfxVolume = 1.0f;
    float m_CachedMusicVolume = 1.0f;
    ScopedConnection m_PreferencesConnection;
    ScopedConnection m_SourceConnection;
};

} // namespace podium
