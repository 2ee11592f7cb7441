#include "game/MusicPlayer.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(MusicPlayer)

namespace {
// How often the end of a track is looked for: the next one starts up to this late.
constexpr float k_PollSeconds = 3.0f;
} // namespace

void MusicPlayer::OnStart() {
    if (MusicReferences.empty()) return;
    StartRoutine(Play_Coroutine());
}

Routine MusicPlayer::Play_Coroutine() {
    Ref<AudioSource> source(GetComponent<AudioSource>());
    if (!source) co_return;
    for (;;) {
        const int index = Random::Range(0, static_cast<int>(MusicReferences.size()));
        AssetHandle handle = AssetLoader::LoadAssetAsync(MusicReferences[static_cast<size_t>(index)]);
        m_TrackedHandles.push_back(handle);
        co_await handle;
        if (const auto clip = handle.Get<AudioClip>()) {
            if (!source) co_return;
            source->PlayOneShot(clip);
        } else {
            // A track that cannot be read is skipped after a pause rather than retried at once.
            co_await Seconds{k_PollSeconds};
            continue;
        }
        while (source && source->IsPlaying()) co_await Seconds{k_PollSeconds};
    }
}

void MusicPlayer::OnDestroy() {
    for (AssetHandle& handle : m_TrackedHandles) AssetLoader::Release(handle);
    m_TrackedHandles.clear();
}

} // namespace podium
