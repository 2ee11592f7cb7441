#include "platform/audio/AudioVoice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
// OpenAL Soft resamples up to this factor; outside it the pitch is meaningless anyway.
constexpr float k_MinPitch = 0.01f;
constexpr float k_MaxPitch = 8.0f;
float ClampPitch(float pitch) { return std::clamp(std::isfinite(pitch) ? pitch : 1.0f, k_MinPitch, k_MaxPitch); }
float ClampGain(float gain) { return std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f; }
} // namespace

AudioVoice::~AudioVoice() { ReleaseSource(); }

void AudioVoice::Start(std::shared_ptr<AudioClip> clip, bool loop, float volumeScale, const VoiceParams& params) {
    Stop();
    if (!clip || clip->FrameCount() == 0) return;
    m_Clip = std::move(clip);
    m_Loop = loop;
    m_VolumeScale = volumeScale;
    m_SilentTime = 0.0;
    m_Pitch = ClampPitch(params.Pitch);
    AudioDevice& device = AudioDevice::Get();
    if (const unsigned buffer = device.BufferFor(*m_Clip)) {
        m_Source = device.CreateSource();
        if (m_Source) {
            device.AddVoice(*this);
            alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            Apply(params);
            alSourcePlay(m_Source);
            return;
        }
    }
    // No device, or all its sources busy: the sound runs its course unheard.
    m_Playing = true;
}

void AudioVoice::Stop() {
    ReleaseSource();
    m_Playing = false;
    m_Clip.reset();
}

void AudioVoice::ReleaseSource() {
    if (!m_Source) return;
    AudioDevice& device = AudioDevice::Get();
    device.DeleteSource(m_Source);
    device.RemoveVoice(*this);
    m_Source = 0;
}

void AudioVoice::Apply(const VoiceParams& params) {
    m_Pitch = ClampPitch(params.Pitch);
    if (!m_Source) return;
    alSourcef(m_Source, AL_GAIN, ClampGain(params.Gain * m_VolumeScale));
    alSourcef(m_Source, AL_PITCH, m_Pitch);
    alSource3f(m_Source, AL_POSITION, params.Position.x, params.Position.y, params.Position.z);
    const float minDistance = std::max(0.01f, params.MinDistance);
    alSourcef(m_Source, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(m_Source, AL_MAX_DISTANCE, std::max(minDistance, params.MaxDistance));
}

void AudioVoice::Update(const VoiceParams& params, float realSeconds) {
    if (m_Source) {
        if (!IsPlaying()) {
            Stop(); // a finished one-shot gives its source back
            return;
        }
        Apply(params);
        return;
    }
    if (!m_Playing) return;
    m_Pitch = ClampPitch(params.Pitch);
    m_SilentTime += static_cast<double>(std::max(0.0f, realSeconds)) * m_Pitch;
    const double length = m_Clip ? m_Clip->LengthSeconds() : 0.0;
    if (m_SilentTime >= length) {
        if (m_Loop && length > 0.0) m_SilentTime = std::fmod(m_SilentTime, length);
        else Stop();
    }
}

bool AudioVoice::IsPlaying() const {
    if (m_Source) {
        ALint state = AL_STOPPED;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_INITIAL;
    }
    return m_Playing;
}

float AudioVoice::Time() const {
    if (m_Source) {
        ALfloat seconds = 0.0f;
        alGetSourcef(m_Source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return m_Playing ? static_cast<float>(m_SilentTime) : 0.0f;
}

void AudioVoice::DetachFromDevice() {
    if (!m_Source) return;
    const bool playing = IsPlaying();
    const float position = Time();
    AudioDevice& device = AudioDevice::Get();
    device.DeleteSource(m_Source);
    device.RemoveVoice(*this);
    m_Source = 0;
    m_Playing = playing;
    m_SilentTime = position;
    if (!playing) m_Clip.reset();
}

} // namespace podium
