#pragma once
// Tells the player at the start when settings and progress cannot be saved (a read-only save
// folder or file, a store that could not be opened): the game plays on and this session keeps its
// changes, but the next start will not have them. Shown once over every screen for a few seconds;
// the reason in detail is in the log.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace podium {

class GameObject;

class SaveNotice : public Component {
    PODIUM_COMPONENT(SaveNotice)
public:
    Ref<GameObject> Panel;      // shown while the notice is up
    float ShowSeconds = 8.0f;   // real seconds, so a paused race does not keep it up

    template <class V> void VisitFields(V& v) {
        v("Panel", Panel);
        v("ShowSeconds", ShowSeconds);
    }

    void OnStart() override;

private:
    Routine Show_Coroutine();
};

} // namespace podium
