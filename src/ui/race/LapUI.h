#pragma once
// The lap counter on the HUD: "lap / laps" for the player's car, never beyond the last lap. It
// polls twice a second of game time and rewrites its label only when the lap changes.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace podium {

class LapUI : public Component {
    PODIUM_COMPONENT(LapUI)
public:
    static constexpr float k_PollSeconds = 0.5f;

    template <class V> void VisitFields(V&) {}

    void OnStart() override;

private:
    Routine Update_Coroutine();
};

} // namespace podium
