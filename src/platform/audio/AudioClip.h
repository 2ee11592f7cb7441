#pragma once
// A decoded sound: 16-bit PCM, mono or stereo, immutable once made so that sources, the mixer
// thread and loaders can share it. Clips are loaded by asset key ("sounds/Beep.ogg" is
// assets/sounds/Beep.ogg) and cached by key for as long as anyone holds them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

class AudioClip {
public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    int Frequency() const { return m_SampleRate; }
    // Frames (samples per channel).
    size_t FrameCount() const { return m_Channels > 0 ? m_Samples.size() / m_Channels : 0; }
    float LengthSeconds() const;
    const std::vector<int16_t>& Samples() const { return m_Samples; }
    uint64_t Id() const { return m_Id; }

    // Decodes WAV or Ogg Vorbis bytes (any thread). Null with an error on a bad file.
    static std::shared_ptr<AudioClip> Decode(std::string_view bytes, const std::string& name, std::string& error);
    // Loads by asset key, from the cache when some holder keeps the clip alive (any thread).
    static std::shared_ptr<AudioClip> Load(const std::string& key, std::string& error);
    static std::shared_ptr<AudioClip> Load(const std::string& key);
    // Reads and decodes on a worker thread; `done` runs on the main thread at the next pump of the
    // task queue, with a null clip and the error when it failed.
    using LoadDone = std::function<void(std::shared_ptr<AudioClip> clip, const std::string& error)>;
    static void LoadAsync(const std::string& key, LoadDone done);
    // Forgets the cache (tests that rewrite files); clips already held stay valid.
    static void ClearCache();

private:
    std::string m_Name;
    int m_Channels;
    int m_SampleRate;
    std::vector<int16_t> m_Samples;
    uint64_t m_Id;
};

} // namespace podium
