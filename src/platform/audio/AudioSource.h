#pragma once
// A component that plays clips from its object: one looping or single clip through Play/Stop,
// and any number of overlapping one-shots. Its gain is Volume times the gains of its output group
// and that group's parents; sources with no group bypass the mixer. SpatialBlend 0 plays flat
// (2D), 1 places the sound at the object (3D) with distance attenuation from MinDistance to
// MaxDistance. With no sound device everything works and nothing is heard.
#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace podium {

class AudioClip;
class AudioMixerGroup;
struct AudioListenerPose;

class AudioSource : public Component {
    PODIUM_COMPONENT(AudioSource)
public:
    template <class V> void VisitFields(V& v) {
        v("Clip", m_Clip);
        v("Output", m_Output);
        v("Volume", Volume);
        v("Pitch", Pitch);
        v("Loop", Loop);
        v("PlayOnCreate", PlayOnCreate);
        v("SpatialBlend", SpatialBlend);
        v("MinDistance", MinDistance);
        v("MaxDistance", MaxDistance);
        v("Mute", Mute);
    }

    float Volume = 1.0f;        // 0..1, linear
    float Pitch = 1.0f;         // playback rate: 2 is an octave up and twice as fast
    bool Loop = false;          // for Play(); one-shots never loop
    bool PlayOnCreate = false;  // Play() whenever the source becomes enabled (created included)
    float SpatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float MinDistance = 1.0f;   // metres within which a 3D sound is at full volume
    float MaxDistance = 500.0f; // metres beyond which it fades no further
    bool Mute = false;

    // The clip for Play(); a key read from a scene file is loaded when first needed (and ahead of
    // time, off the main thread, when the source is created).
    std::shared_ptr<AudioClip> Clip();
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::string& ClipKey() const { return m_Clip.Key; }

    // The mixer group this source feeds; a name or path from a scene file is looked up in the
    // main mixer. Null: no group.
    std::shared_ptr<AudioMixerGroup> OutputAudioMixerGroup();
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // Plays Clip from its start (restarting it if playing). Ignored when disabled or inactive.
    void Play();
    // Stops Play() and every one-shot.
    void Stop();
    // Plays `clip` once on top of whatever plays; Clip is not changed.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Play() or any one-shot still sounding (or, with no device, still within its length).
    bool IsPlaying() const;
    // Seconds into the clip of Play().
    float Time() const;
    // Volume times the output group chain; 0 when muted.
    float EffectiveGain();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The audio engine, once a frame: follow the object, the listener and the mixer.
    void UpdateVoices(const AudioListenerPose& listener, float realSeconds);

private:
    VoiceParams ParamsFor(const AudioListenerPose& listener);
    AudioVoice* FreeOneShotVoice();

    ResourceSlot m_Clip;
    ResourceSlot m_Output;
    bool m_OutputResolved = false;
    AudioVoice m_Main;
    // Voices are pinned in memory (the device knows them by address) and reused when done.
    std::vector<std::unique_ptr<AudioVoice>> m_OneShots;
};

} // namespace podium
