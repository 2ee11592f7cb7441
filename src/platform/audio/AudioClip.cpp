#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioDevice.h"
#include "platform/assets/AssetLoader.h"
#include "platform/core/Paths.h"
#include "platform/core/TaskQueue.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace podium {

namespace {
std::atomic<uint64_t> s_NextClipId{1};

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

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, const std::string& name, std::string& error) {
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
