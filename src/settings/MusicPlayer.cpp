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
    // The picks come from a generator of the player's own, seeded with one draw of the shared
    // numbers: a race's results must not hang on how long the music happens to be.
    if (m_PickState == 0) m_PickState = Random::NextUInt() | 1u;
    m_PickState ^= m_PickState << 13;
    m_PickState ^= m_PickState >> 17;
    m_PickState ^= m_PickState << 5;
    const auto index = static_cast<size_t>((static_cast<uint64_t>(m_PickState) * MusicReferences.size()) >> 32);
    AssetHandle handle = AssetLoader::LoadAssetAsync(MusicReferences[index]);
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
