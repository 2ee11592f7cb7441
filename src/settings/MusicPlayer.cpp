#include "settings/MusicPlayer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(MusicPlayer)

namespace {
// A track that cannot be read is skipped after this pause rather than retried at once.
constexpr float k_RetrySeconds = 3.0f;
} // namespace

void MusicPlayer::OnStart() {
    if (MusicReferences.empty()) return;
    StartRoutine(Play_Coroutine());
}

AssetHandle MusicPlayer::LoadRandomTrack() {
    const int index = Random::Range(0, static_cast<int>(MusicReferences.size()));
    AssetHandle handle = AssetLoader::LoadAssetAsync(MusicReferences[static_cast<size_t>(index)]);
    m_TrackedHandles.push_back(handle);
    return handle;
}

void MusicPlayer::ReleaseOldest() {
    if (m_TrackedHandles.empty()) return;
    AssetLoader::Release(m_TrackedHandles.front());
    m_TrackedHandles.erase(m_TrackedHandles.begin());
}

Routine MusicPlayer::Play_Coroutine() {
    Ref<AudioSource> source(GetComponent<AudioSource>());
    if (!source) co_return;
    AssetHandle next = LoadRandomTrack();
    for (;;) {
        co_await next;
        const auto clip = next.Get<AudioClip>();
        if (!clip) {
            ReleaseOldest();
            co_await Seconds{k_RetrySeconds};
            next = LoadRandomTrack();
            continue;
        }
        if (!source) co_return;
        // Whatever played before has ended: only this track and the next pick stay loaded.
        while (m_TrackedHandles.size() > 1) ReleaseOldest();
        source->PlayOneShot(clip);
        ++m_PlayCount;
        m_PlayingKey = next.Key();
        next = LoadRandomTrack();
        // Looked at every frame: the next track starts within a frame of this one's end.
        while (source && source->IsPlaying()) co_await NextFrame{};
    }
}

void MusicPlayer::OnDestroy() {
    for (AssetHandle& handle : m_TrackedHandles) AssetLoader::Release(handle);
    m_TrackedHandles.clear();
}

} // namespace podium
