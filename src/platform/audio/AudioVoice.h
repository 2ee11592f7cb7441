#pragma once
// One sound being played: an OpenAL source while a device is open, otherwise a clock that runs
// through the clip at its pitch in real time, so that playing state and one-shot endings behave
// the same with and without a sound card. Owns its OpenAL source (RAII).
#include "platform/core/Math.h"

#include <memory>

namespace podium {

class AudioClip;

// What a voice is told every frame: final gain, pitch and where it sits relative to the listener.
struct VoiceParams {
    float Gain = 1.0f;
    float Pitch = 1.0f;
    // In OpenAL's listener-relative frame (x right, y up, z backwards).
    Vector3 Position{0.0f};
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
};

class AudioVoice {
public:
    AudioVoice() = default;
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    void Start(std::shared_ptr<AudioClip> clip, bool loop, float volumeScale, const VoiceParams& params);
    void Stop();
    // Applies the frame's parameters and advances the silent clock by `realSeconds`.
    void Update(const VoiceParams& params, float realSeconds);
    bool IsPlaying() const;
    // Playback position in seconds of the clip.
    float Time() const;
    float VolumeScale() const { return m_VolumeScale; }
    bool Looping() const { return m_Loop; }
    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    bool HasDeviceSource() const { return m_Source != 0; }

    // The device is closing: keep playing silently from the current position.
    void DetachFromDevice();

private:
    void Apply(const VoiceParams& params);
    void ReleaseSource();

    std::shared_ptr<AudioClip> m_Clip;
    unsigned m_Source = 0;
    bool m_Loop = false;
    bool m_Playing = false;       // silent clock only
    double m_SilentTime = 0.0;    // seconds into the clip
    float m_VolumeScale = 1.0f;
    float m_Pitch = 1.0f;
};

} // namespace podium
