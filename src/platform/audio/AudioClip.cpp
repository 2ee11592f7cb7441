#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioDevice.h"
#include "platform/assets/AssetLoader.h"
#include "platform/core/Paths.h"
#include "platform/core/TaskQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace podium {

namespace {
std::atomic<uint64_t> s_NextClipId{1};
// The whole decoder's bound: ten minutes of stereo at 48 kHz.
constexpr uint64_t k_MaxStreamedSamples = uint64_t{10} * 60 * 48000 * 2;

// Weak entries: the cache never keeps a clip alive by itself, so music released by its player is
// freed while a clip that many sources share is decoded once.
struct ClipCache {
    std::mutex Mutex;
    std::unordered_map<std::string, std::weak_ptr<AudioClip>> Clips;

    static ClipCache& Instance() {
        static ClipCache* cache = new ClipCache(); // outlives every static that may hold a clip
        return *cache;
    }
};

// Music and sounds load through the asset loader like any other asset ("music/Showroom.ogg").
const bool s_RegisteredWithLoader = [] {
    for (const char* extension : {".wav", ".ogg"})
        AssetLoader::RegisterDecoder(extension, [](const std::string& key, std::string& error) -> std::shared_ptr<void> {
            return AudioClip::Load(key, error);
        });
    return true;
}();
} // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : m_Name(std::move(name)), m_Channels(channels), m_SampleRate(sampleRate), m_Samples(std::move(samples)),
      m_Id(s_NextClipId.fetch_add(1)) {}

AudioClip::~AudioClip() { AudioDevice::Get().ForgetClip(*this); }

float AudioClip::LengthSeconds() const {
    return m_SampleRate > 0 ? static_cast<float>(static_cast<double>(FrameCount()) / m_SampleRate) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Stream(std::string bytes, const std::string& name, std::string& error) {
    OggStreamDecoder decoder;
    std::string problem;
    std::vector<int16_t> first;
    long got = 0;
    if (decoder.Open(bytes, problem)) {
        // The start is decoded as the whole decoder would, so that a file without audio is
        // refused here rather than falling silent as it plays.
        first.resize(size_t{4096} * static_cast<size_t>(decoder.Channels()));
        got = decoder.Read(first.data(), 4096, problem);
        if (got == 0) problem = "Ogg Vorbis stream without samples";
    }
    const uint64_t frames = got > 0 ? std::max<uint64_t>(OggFrameCount(bytes), static_cast<uint64_t>(got)) : 0;
    if (got > 0 && frames * static_cast<uint64_t>(decoder.Channels()) > k_MaxStreamedSamples)
        problem = "Ogg Vorbis longer than ten minutes";
    if (!problem.empty()) {
        error = name + ": " + problem;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(name, decoder.Channels(), decoder.SampleRate(), std::vector<int16_t>{});
    clip->m_Encoded = std::move(bytes);
    clip->m_StreamedFrames = static_cast<size_t>(frames);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, const std::string& name, std::string& error) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") {
        OggStreamDecoder header;
        std::string ignored;
        const uint64_t frames = OggFrameCount(bytes);
        if (header.Open(bytes, ignored) && static_cast<double>(frames) > k_StreamAboveSeconds * header.SampleRate())
            return Stream(std::string(bytes), name, error);
    }
    DecodedAudio decoded;
    if (!DecodeAudio(bytes, decoded, error)) {
        error = name + ": " + error;
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, decoded.Channels, decoded.SampleRate, std::move(decoded.Samples));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& key, std::string& error) {
    ClipCache& cache = ClipCache::Instance();
    {
        std::lock_guard lock(cache.Mutex);
        if (auto it = cache.Clips.find(key); it != cache.Clips.end())
            if (auto clip = it->second.lock()) return clip;
    }
    const std::optional<std::string> bytes = ReadAsset(key, error);
    if (!bytes) return nullptr;
    // Decoded outside the lock: two threads racing for one key both decode, and the first one
    // stored wins, which costs time but never correctness.
    std::shared_ptr<AudioClip> clip = Decode(*bytes, key, error);
    if (!clip) return nullptr;
    std::lock_guard lock(cache.Mutex);
    auto& entry = cache.Clips[key];
    if (auto existing = entry.lock()) return existing;
    entry = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& key) {
    std::string error;
    return Load(key, error);
}

void AudioClip::LoadAsync(const std::string& key, LoadDone done) {
    struct Result {
        std::shared_ptr<AudioClip> Clip;
        std::string Error;
    };
    auto result = std::make_shared<Result>();
    TaskQueue::Run([key, result] { result->Clip = Load(key, result->Error); },
                   [result, done = std::move(done)] {
                       if (done) done(result->Clip, result->Error);
                   });
}

void AudioClip::ClearCache() {
    ClipCache& cache = ClipCache::Instance();
    std::lock_guard lock(cache.Mutex);
    cache.Clips.clear();
}

} // namespace podium
