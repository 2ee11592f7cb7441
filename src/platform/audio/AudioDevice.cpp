/*
 * Holds the one OpenAL device and context, creates sources for voices and keeps one uploaded
 * buffer per clip. Opening for playback or for loopback closes what was open before; without a
 * device, requests for a source or buffer return 0. Voices are listed so that Close can take back
 * their sources while the context still exists. The buffer map has a lock because clips are loaded
 * on worker threads and may be released there; the voice list has none, so calls that change it
 * must not overlap.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <climits>

namespace podium {

namespace {
ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }
// Sources may be driven louder than their clip by a boosted mixer group.
constexpr float k_MaxSourceGain = 4.0f;
} // namespace

AudioDevice& AudioDevice::Get() {
    // Never destroyed: clips and voices released during static destruction still find it.
    static AudioDevice* device = new AudioDevice();
    return *device;
}

// Needs an open m_Device. On failure it closes that device too, so callers have nothing left to
// release.
bool AudioDevice::CreateContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(AsDevice(m_Device), attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(AsDevice(m_Device));
        m_Device = nullptr;
        return false;
    }
    m_Context = context;
    // Positions are sent relative to the listener (see AudioEngine); the distance law is set per
    // source by its minimum and maximum distance. No doppler: cars pass at 300 km/h.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
    return true;
}

bool AudioDevice::OpenPlayback() {
    Close();
    m_Device = alcOpenDevice(nullptr);
    if (!m_Device || !CreateContext(nullptr)) {
        m_Device = nullptr;
        // Reported once, so repeated attempts to open a device do not fill the log.
        if (!m_ReportedNoDevice) Log::Info("no sound device: the game runs silent");
        m_ReportedNoDevice = true;
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(AsDevice(m_Device), ALC_FREQUENCY, 1, &rate);
    m_SampleRate = rate;
    m_Output = AudioOutput::Playback;
    return true;
}

// Opens a device that plays nothing by itself: the mix is produced when Render asks for it. The
// functions belong to an extension, so they are looked up at run time.
bool AudioDevice::OpenLoopback(int sampleRate) {
    Close();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return false;
    m_Device = open(nullptr);
    if (!m_Device) return false;
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(AsDevice(m_Device), "alcIsRenderFormatSupportedSOFT"));
    // Asked before a context exists, so the device has to be closed here by hand; CreateContext
    // does that for its own failures.
    if (!supported || !supported(AsDevice(m_Device), sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(AsDevice(m_Device));
        m_Device = nullptr;
        return false;
    }
    // No HRTF and no output limiter, so that what tests measure is the plain mix.
    const ALCint attributes[] = {ALC_FREQUENCY,          sampleRate,       ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,   ALC_FLOAT_SOFT,   ALC_HRTF_SOFT,            ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,       0};
    if (!CreateContext(attributes)) return false;
    m_SampleRate = sampleRate;
    m_Output = AudioOutput::Loopback;
    return true;
}

void AudioDevice::Close() {
    if (!m_Device) return;
    // Voices give up their sources first (a copy: detaching removes them from the list).
    const std::vector<AudioVoice*> voices = m_Voices;
    // This must come before m_Device is cleared, because DeleteSource does nothing without a
    // device. It also precedes the buffers, since OpenAL refuses to delete a buffer that a source
    // still uses.
    for (AudioVoice* voice : voices) voice->DetachFromDevice();
    m_Voices.clear();
    {
        std::lock_guard lock(m_BufferMutex);
        for (const auto& [id, buffer] : m_Buffers) alDeleteBuffers(1, &buffer);
        m_Buffers.clear();
    }
    // The context is released as current before it is destroyed, and the device comes last because
    // it cannot be closed while it has a context.
    alcMakeContextCurrent(nullptr);
    if (m_Context) alcDestroyContext(AsContext(m_Context));
    alcCloseDevice(AsDevice(m_Device));
    m_Context = nullptr;
    m_Device = nullptr;
    m_Output = AudioOutput::None;
    m_SampleRate = 0;
}

// The loopback format is stereo float, so the output needs room for 2 * frames values: 480 frames
// fill 960 floats.
bool AudioDevice::Render(float* out, int frames) {
    if (m_Output != AudioOutput::Loopback || frames <= 0) return false;
    const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(AsDevice(m_Device), "alcRenderSamplesSOFT"));
    if (!render) return false;
    render(AsDevice(m_Device), out, frames);
    return true;
}

unsigned AudioDevice::CreateSource() {
    if (!m_Device) return 0;
    // Clears an older error, so that the check below judges alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_MAX_GAIN, k_MaxSourceGain);
    return source;
}

void AudioDevice::DeleteSource(unsigned source) {
    if (!m_Device || source == 0) return;
    const ALuint id = source;
    alSourceStop(id);
    // Unhooks the buffer, so that the buffer can be deleted later.
    alSourcei(id, AL_BUFFER, 0);
    alDeleteSources(1, &id);
}

// Uploads a clip on its first request and returns the same buffer afterwards. The key is the
// clip's id, not its address, which a later clip could reuse. A streamed clip has no samples here
// and gets 0.
unsigned AudioDevice::BufferFor(const AudioClip& clip) {
    if (!m_Device || clip.Samples().empty()) return 0;
    std::lock_guard lock(m_BufferMutex);
    if (auto it = m_Buffers.find(clip.Id()); it != m_Buffers.end()) return it->second;
    const size_t bytes = clip.Samples().size() * sizeof(int16_t);
    // OpenAL takes the size as an int, so a larger clip cannot be passed.
    if (bytes > static_cast<size_t>(INT_MAX)) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.Samples().data(),
                 static_cast<ALsizei>(bytes), clip.Frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("cannot upload the sound " + clip.Name());
        return 0;
    }
    m_Buffers.emplace(clip.Id(), buffer);
    return buffer;
}

void AudioDevice::ForgetClip(const AudioClip& clip) {
    std::lock_guard lock(m_BufferMutex);
    auto it = m_Buffers.find(clip.Id());
    // Covers clips that were not uploaded and those whose buffers Close has already deleted, so no
    // OpenAL call is made without a context.
    if (it == m_Buffers.end()) return;
    // No source can still play it: every voice holds its clip alive.
    alDeleteBuffers(1, &it->second);
    m_Buffers.erase(it);
}

// Adding a voice twice keeps one entry. The list holds plain pointers that Close calls through, so
// a voice must be removed before it is destroyed.
void AudioDevice::AddVoice(AudioVoice& voice) {
    if (std::find(m_Voices.begin(), m_Voices.end(), &voice) == m_Voices.end()) m_Voices.push_back(&voice);
}

void AudioDevice::RemoveVoice(AudioVoice& voice) { std::erase(m_Voices, &voice); }

} // namespace podium
