#pragma once
// Gives every car of the race its smoke, tyre marks, dust, sparks and (at night) headlights as
// the grid spawns it, and the player's car the speed streaks; the garage's cars stay clean.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace podium {

class RaceCarEffects : public Component {
    PODIUM_COMPONENT(RaceCarEffects)
public:
    template <class V> void VisitFields(V&) {}

    void OnEnable() override;
    void OnDisable() override;

private:
    ScopedConnection m_CarSpawned;
};

} // namespace podium
