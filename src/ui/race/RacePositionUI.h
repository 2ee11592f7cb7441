#pragma once
// The player's place on the HUD: "place / cars", 1 for the leader. It polls twice a second of game
// time and rewrites its label only when the place changes.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace podium {

class RacePositionUI : public Component {
    PODIUM_COMPONENT(RacePositionUI)
public:
    static constexpr float k_PollSeconds = 0.5f;

    template <class V> void VisitFields(V&) {}

    void OnStart() override;

private:
    Routine Update_Coroutine();
};

} // namespace podium
