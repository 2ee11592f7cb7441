#pragma once
// Background music without end: a random track from the playlist, loaded in the background,
// played once on this object's audio source, and the next one the moment it has finished. The
// next pick loads while the current one plays, so one piece follows another with no silence
// between them. The source's output group (the mixer's music group, set in the scene) sets the
// loudness.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace podium {

class MusicPlayer : public Component {
    PODIUM_COMPONENT(MusicPlayer)
public:
    template <class V> void VisitFields(V& v) { v("MusicReferences", MusicReferences); }

    // Asset keys of the tracks ("music/Showroom.ogg"); at least one.
    std::vector<std::string> MusicReferences;

    // The loads held now, oldest first: the track playing and the one picked to follow it. A
    // track's load is released once the next one has started, so that a long session holds two
    // pieces at most rather than every piece of the list.
    const std::vector<AssetHandle>& TrackedHandles() const { return m_TrackedHandles; }
    // Tracks started so far, and the key of the last one.
    int PlayCount() const { return m_PlayCount; }
    const std::string& PlayingKey() const { return m_PlayingKey; }

    void OnStart() override;
    void OnDestroy() override;

private:
    Routine Play_Coroutine();
    AssetHandle LoadRandomTrack();
    void ReleaseOldest();

    std::vector<AssetHandle> m_TrackedHandles;
    int m_PlayCount = 0;
    std::string m_PlayingKey;
    uint32_t m_PickState = 0; // 0 until the first pick

};

} // namespace podium
