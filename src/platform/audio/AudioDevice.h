#pragma once
// The OpenAL device and context behind all sound. Three states: none (the game runs silent and
// every audio API still works), a playback device (the sound card), or a loopback device that
// mixes into memory on request (tests). Main thread, except ForgetClip.
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace podium {

class AudioClip;
class AudioVoice;

enum class AudioOutput { None, Playback, Loopback };

class AudioDevice {
public:
    static AudioDevice& Get();

    // Opens the default sound device; false (and silence) when there is none.
    bool OpenPlayback();
    // Opens a device that renders interleaved stereo float frames into memory; false when the
    // OpenAL library lacks the loopback extension.
    bool OpenLoopback(int sampleRate = 44100);
    // Sounds playing at that moment carry on as silent voices that time out as if heard.
    void Close();

    AudioOutput Output() const { return m_Output; }
    bool IsOpen() const { return m_Output != AudioOutput::None; }
    int SampleRate() const { return m_SampleRate; }

    // Loopback only: mixes the next `frames` frames (left, right, left, ...) into `out`.
    bool Render(float* out, int frames);

    // ---- for voices ----
    unsigned CreateSource(); // 0 when no device or no source is left
    void DeleteSource(unsigned source);
    unsigned BufferFor(const AudioClip& clip); // uploaded on first use; 0 without a device
    void ForgetClip(const AudioClip& clip);    // any thread (clips die where their last holder does)
    void AddVoice(AudioVoice& voice);
    void RemoveVoice(AudioVoice& voice);

private:
    AudioDevice() = default;
    bool CreateContext(const int* attributes);
    void* m_Device = nullptr;  // ALCdevice
    void* m_Context = nullptr; // ALCcontext
    AudioOutput m_Output = AudioOutput::None;
    int m_SampleRate = 0;
    bool m_ReportedNoDevice = false;
    std::vector<AudioVoice*> m_Voices; // voices holding a source of this device
    std::mutex m_BufferMutex;
    std::unordered_map<uint64_t, unsigned> m_Buffers; // clip id -> AL buffer
};

} // namespace podium
