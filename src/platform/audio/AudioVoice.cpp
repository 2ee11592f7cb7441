/*
 * Plays one clip in one of three ways: a device source with the whole clip in one buffer, a device
 * source fed from a queue of decoded pieces, or a silent clock when no source can be had. Start
 * picks the way, Update carries it on and ends it when the clip is over, and Stop returns the
 * voice to idle. A nonzero m_Source means a device source is held, m_Stream marks it as streamed,
 * and m_Playing counts only while there is no source. DetachFromDevice moves a sounding voice onto
 * the clock at the position it had reached.
 */
#include "platform/audio/AudioVoice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
// OpenAL Soft resamples up to this factor; outside it the pitch is meaningless anyway.
constexpr float k_MinPitch = 0.01f;
constexpr float k_MaxPitch = 8.0f;
// std::clamp would let NaN through, so a pitch that is not finite becomes 1. A zero or negative
// pitch becomes 0.01.
float ClampPitch(float pitch) { return std::clamp(std::isfinite(pitch) ? pitch : 1.0f, k_MinPitch, k_MaxPitch); }
float ClampGain(float gain) { return std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f; }
} // namespace

AudioVoice::AudioVoice() = default;
AudioVoice::~AudioVoice() { ReleaseSource(); }

void AudioVoice::Start(std::shared_ptr<AudioClip> clip, bool loop, float volumeScale, const VoiceParams& params) {
    // Stopping first gives the old source back before a new one is requested. It also means that a
    // null or empty clip leaves the voice idle.
    Stop();
    if (!clip || clip->FrameCount() == 0) return;
    m_Clip = std::move(clip);
    m_Loop = loop;
    m_VolumeScale = volumeScale;
    m_SilentTime = 0.0;
    m_Pitch = ClampPitch(params.Pitch);
    AudioDevice& device = AudioDevice::Get();
    if (m_Clip->IsStreamed()) {
        if (StartStream(params)) return;
    } else if (const unsigned buffer = device.BufferFor(*m_Clip)) {
        m_Source = device.CreateSource();
        if (m_Source) {
            device.AddVoice(*this);
            alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(m_Source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            // Set before playing, so that the first moment already has the right gain and place.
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

// Gives back the device side only: m_Clip and m_Playing stay, which DetachFromDevice relies on to
// carry on silently. Calling it without a source does nothing.
void AudioVoice::ReleaseSource() {
    if (!m_Source) return;
    AudioDevice& device = AudioDevice::Get();
    // The source goes before the stream buffers, because OpenAL refuses to delete a buffer that is
    // still attached to a source.
    device.DeleteSource(m_Source);
    device.RemoveVoice(*this);
    m_Source = 0;
    if (m_Stream) {
        alDeleteBuffers(k_StreamBuffers, m_StreamBuffers.data());
        m_StreamBuffers.fill(0);
        m_Stream.reset();
    }
}

// Gathers a decoder, a source and the buffers, and on any failure undoes what it took. False
// therefore leaves m_Source at 0 and m_Stream empty, and Start falls back to the silent clock.
bool AudioVoice::StartStream(const VoiceParams& params) {
    AudioDevice& device = AudioDevice::Get();
    if (!device.IsOpen()) return false;
    auto stream = std::make_unique<OggStreamDecoder>();
    std::string error;
    if (!stream->Open(m_Clip->Encoded(), error)) {
        Log::Warning(m_Clip->Name() + ": " + error);
        return false;
    }
    m_Source = device.CreateSource();
    if (!m_Source) return false;
    // Clears any earlier error, so that the check below speaks for alGenBuffers alone.
    alGetError();
    alGenBuffers(k_StreamBuffers, m_StreamBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        m_StreamBuffers.fill(0);
        device.DeleteSource(m_Source);
        m_Source = 0;
        return false;
    }
    m_Stream = std::move(stream);
    device.AddVoice(*this);
    m_QueuedCount = 0;
    m_BuffersInUse = 0;
    m_PlayedFrames = 0;
    m_StreamEnded = false;
    // The source itself never loops: the decoder starts again and the queue runs on.
    alSourcei(m_Source, AL_LOOPING, AL_FALSE);
    // Only the first few pieces are decoded here. UpdateStream brings in the remaining buffers at
    // most one per call, which spreads the decoding over several frames.
    while (m_BuffersInUse < k_StreamStartBuffers && QueueNext(m_StreamBuffers[static_cast<size_t>(m_BuffersInUse)]))
        ++m_BuffersInUse;
    Apply(params);
    alSourcePlay(m_Source);
    return true;
}

// Decodes one piece into the buffer and appends it to the queue. False means nothing was queued
// and the buffer stays unused.
bool AudioVoice::QueueNext(unsigned buffer) {
    if (m_StreamEnded || !m_Stream) return false;
    const size_t channels = static_cast<size_t>(m_Clip->Channels());
    const size_t pieceFrames = std::max<size_t>(1, static_cast<size_t>(k_StreamBufferSeconds * m_Clip->Frequency()));
    m_Scratch.resize(pieceFrames * channels);
    size_t filled = 0;
    bool rewoundEmpty = false; // a loop that yields nothing after starting over would spin
    std::string error;
    // A piece may run across the loop point, so the seam has no gap: with 1000 frames wanted and
    // 300 left in the clip, it takes 300, rewinds and takes 700 from the start.
    while (filled < pieceFrames) {
        const long got = m_Stream->Read(m_Scratch.data() + filled * channels, pieceFrames - filled, error);
        if (got > 0) {
            filled += static_cast<size_t>(got);
            rewoundEmpty = false;
            continue;
        }
        if (got < 0) {
            Log::Warning(m_Clip->Name() + ": " + error + "; the rest is not played");
            // Frames decoded before the error are still queued below, and later calls return at
            // once.
            m_StreamEnded = true;
            break;
        }
        if (!m_Loop || rewoundEmpty || !m_Stream->Rewind(error)) {
            m_StreamEnded = true;
            break;
        }
        rewoundEmpty = true;
    }
    if (filled == 0) return false;
    const ALuint id = buffer;
    alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_Scratch.data(),
                 static_cast<ALsizei>(filled * channels * sizeof(int16_t)), m_Clip->Frequency());
    alSourceQueueBuffers(m_Source, 1, &id);
    // This list keeps the same order as the source's queue, oldest first, so UpdateStream knows
    // how long each finished piece was.
    m_QueuedFrames[static_cast<size_t>(m_QueuedCount++)] = static_cast<uint32_t>(filled);
    return true;
}

void AudioVoice::UpdateStream() {
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && m_QueuedCount > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        // The finished piece is the oldest, at index 0. Its length moves into the running total,
        // and the others shift down one place.
        m_PlayedFrames += m_QueuedFrames[0];
        std::copy(m_QueuedFrames.begin() + 1, m_QueuedFrames.end(), m_QueuedFrames.begin());
        --m_QueuedCount;
        // Once the clip has ended this queues nothing, and the queue shrinks by one with each
        // finished piece. The buffer is still listed in m_StreamBuffers, so ReleaseSource deletes
        // it.
        QueueNext(buffer);
    }
    if (m_BuffersInUse < k_StreamBuffers && QueueNext(m_StreamBuffers[static_cast<size_t>(m_BuffersInUse)]))
        ++m_BuffersInUse;
    if (m_QueuedCount == 0) {
        Stop(); // played to its end
        return;
    }
    // A frame longer than the queue lets the source run dry and stop; it picks up where it was.
    ALint state = AL_PLAYING;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // Playing a stopped source starts at the head of its queue. The finished pieces were unqueued
    // above, so it goes on with the new ones.
    if (state == AL_STOPPED) alSourcePlay(m_Source);
}

void AudioVoice::Apply(const VoiceParams& params) {
    m_Pitch = ClampPitch(params.Pitch);
    if (!m_Source) return;
    alSourcef(m_Source, AL_GAIN, ClampGain(params.Gain * m_VolumeScale));
    alSourcef(m_Source, AL_PITCH, m_Pitch);
    alSource3f(m_Source, AL_POSITION, params.Position.x, params.Position.y, params.Position.z);
    // Keeps the range valid: a minimum of 5 with a maximum of 2 gives 5 for both, and a minimum of
    // 0 becomes 0.01.
    const float minDistance = std::max(0.01f, params.MinDistance);
    alSourcef(m_Source, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(m_Source, AL_MAX_DISTANCE, std::max(minDistance, params.MaxDistance));
}

void AudioVoice::Update(const VoiceParams& params, float realSeconds) {
    if (m_Source && m_Stream) {
        UpdateStream();
        // UpdateStream may have stopped the voice, so the source is checked again.
        if (m_Source) Apply(params);
        return;
    }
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
    // The clock runs in clip time: half a second at pitch 2 moves it on by one second. A negative
    // step counts as 0.
    m_SilentTime += static_cast<double>(std::max(0.0f, realSeconds)) * m_Pitch;
    const double length = m_Clip ? m_Clip->LengthSeconds() : 0.0;
    if (m_SilentTime >= length) {
        // A loop keeps the overshoot, so 3.5 seconds in a 3-second clip becomes 0.5, even if a
        // step spans several laps. A clip with no length stops instead.
        if (m_Loop && length > 0.0) m_SilentTime = std::fmod(m_SilentTime, length);
        else Stop();
    }
}

bool AudioVoice::IsPlaying() const {
    // A stream holds its source until Update finds its queue played out.
    if (m_Source && m_Stream) return true;
    if (m_Source) {
        ALint state = AL_STOPPED;
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_INITIAL;
    }
    return m_Playing;
}

float AudioVoice::Time() const {
    if (m_Source && m_Stream) {
        ALint offset = 0, state = AL_PLAYING;
        alGetSourcei(m_Source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
        // The offset counts from the head of the queue, so the frames of pieces already unqueued
        // are added to it.
        uint64_t frames = m_PlayedFrames + static_cast<uint64_t>(std::max(0, offset));
        // Run dry, the source has played its whole queue and reports no offset.
        if (state == AL_STOPPED)
            for (int i = 0; i < m_QueuedCount; ++i) frames += m_QueuedFrames[static_cast<size_t>(i)];
        // The total grows across laps, so a loop takes the remainder: 2300 frames into a
        // 1000-frame clip is frame 300. The floor of 1 avoids a division by zero.
        const uint64_t length = std::max<uint64_t>(1, m_Clip->FrameCount());
        return static_cast<float>(static_cast<double>(m_Loop ? frames % length : frames) / m_Clip->Frequency());
    }
    if (m_Source) {
        ALfloat seconds = 0.0f;
        alGetSourcef(m_Source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    return m_Playing ? static_cast<float>(m_SilentTime) : 0.0f;
}

void AudioVoice::DetachFromDevice() {
    if (!m_Source) return;
    // State and position are read before the release because both come from the source. Afterwards
    // m_Playing and m_SilentTime take over, and the clip is kept only if the clock still needs its
    // length.
    const bool playing = IsPlaying();
    const float position = Time();
    ReleaseSource();
    m_Playing = playing;
    m_SilentTime = position;
    if (!playing) m_Clip.reset();
}

} // namespace podium
