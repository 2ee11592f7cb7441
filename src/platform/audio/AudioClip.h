#pragma once
// A sound: 16-bit PCM, mono or stereo, immutable once made so that sources, the mixer thread and
// loaders can share it. Short sounds are decoded whole; a long Ogg Vorbis piece (music) keeps its
// file's bytes and is decoded as it plays (AudioVoice streams it), which holds a tenth of the
// memory and costs no decode at load. Clips are loaded by asset key ("sounds/Beep.ogg" is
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
    // Longer than this, an Ogg Vorbis file is played as it is decoded.
    static constexpr double k_StreamAboveSeconds = 20.0;
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    int Frequency() const { return m_SampleRate; }
    // Frames (samples per channel).
    size_t FrameCount() const { return IsStreamed() ? m_StreamedFrames : m_Channels > 0 ? m_Samples.size() / m_Channels : 0; }
    float LengthSeconds() const;
    // Empty for a streamed clip.
    const std::vector<int16_t>& Samples() const { return m_Samples; }
    bool IsStreamed() const { return !m_Encoded.empty(); }
    // The Ogg Vorbis file of a streamed clip.
    const std::string& Encoded() const { return m_Encoded; }
    uint64_t Id() const { return m_Id; }

    // Decodes WAV or Ogg Vorbis bytes (any thread), or streams an Ogg Vorbis file longer than
    // k_StreamAboveSeconds. Null with an error on a bad file.
    static std::shared_ptr<AudioClip> Decode(std::string_view bytes, const std::string& name, std::string& error);
    // A clip of Ogg Vorbis bytes decoded as it plays, whatever its length. Its headers and first
    // frames are decoded to check them; null with an error on a file that DecodeOgg refuses at
    // its start. Damage further in ends the playing early.
    static std::shared_ptr<AudioClip> Stream(std::string bytes, const std::string& name, std::string& error);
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
    std::string m_Encoded;
    size_t m_StreamedFrames = 0;
    uint64_t m_Id;
};

} // namespace podium
