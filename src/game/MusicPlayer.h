#pragma once
// Background music without end: a random track from the playlist, loaded in the background,
// played once on this object's audio source; a new pick once it has finished. The source's
// output group (the mixer's music group, set in the scene) sets the loudness.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace podium {

class MusicPlayer : public Component {
    PODIUM_COMPONENT(MusicPlayer)
public:
    template <class V> void VisitFields(V& v) { v("MusicReferences", MusicReferences); }

    // Asset keys of the tracks ("music/Loop1.wav"); at least one.
    std::vector<std::string> MusicReferences;

    // Every load this player started, in order.
    const std::vector<AssetHandle>& TrackedHandles() const { return m_TrackedHandles; }

    void OnStart() override;
    void OnDestroy() override;

private:
    Routine Play_Coroutine();

    std::vector<AssetHandle> m_TrackedHandles;
};

} // namespace podium
