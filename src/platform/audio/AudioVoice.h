#pragma once
// One sound being played: an OpenAL source while a device is open, otherwise a clock that runs
// through the clip at its pitch in real time, so that playing state and one-shot endings behave
// the same with and without a sound card. Owns its OpenAL source (RAII). A streamed clip plays
// through a few buffers of its own, queued on the source and refilled with the next frames as
// each is played out (every frame's Update), looping by starting the decoder again.
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace podium {

class AudioClip;
class OggStreamDecoder;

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
    AudioVoice();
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

    // Queued on a streaming voice: enough to ride out a long frame.
    static constexpr int k_StreamBuffers = 8;
    static constexpr double k_StreamBufferSeconds = 0.25;
    // Filled as a stream starts; the rest join one a frame, so no frame decodes much.
    static constexpr int k_StreamStartBuffers = 2;

private:
    void Apply(const VoiceParams& params);
    void ReleaseSource();
    bool StartStream(const VoiceParams& params);
    // Decodes the next piece into `buffer` and queues it; false at the end of a stream that does
    // not loop (or a damaged one).
    bool QueueNext(unsigned buffer);
    void UpdateStream();

    std::shared_ptr<AudioClip> m_Clip;
    unsigned m_Source = 0;
    bool m_Loop = false;
    bool m_Playing = false;       // silent clock only
    double m_SilentTime = 0.0;    // seconds into the clip
    float m_VolumeScale = 1.0f;
    float m_Pitch = 1.0f;

    std::unique_ptr<OggStreamDecoder> m_Stream;
    std::array<unsigned, k_StreamBuffers> m_StreamBuffers{};
    std::array<uint32_t, k_StreamBuffers> m_QueuedFrames{}; // per queued buffer, oldest first
    int m_QueuedCount = 0;
    int m_BuffersInUse = 0; // the first ones of m_StreamBuffers have been queued
    uint64_t m_PlayedFrames = 0; // of buffers played out, loops included
    bool m_StreamEnded = false;
    std::vector<int16_t> m_Scratch;
};

} // namespace podium
