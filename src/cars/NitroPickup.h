#pragma once
// A nitro can on the track: a trigger that gives the first car driving through it a charge (or, if
// that car burns nitro already, 1.5 s more) and then vanishes: it is destroyed, or only hidden when
// the spawner places it again.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace podium {

class NitroPickup : public Component {
    PODIUM_COMPONENT(NitroPickup)
public:
    // Every collection by any car, raised before the car gets its nitro.
    static inline Event<NitroPickup&> PickedUp;

    template <class V> void VisitFields(V&) {}

    void OnTrigger(Collider& other) override;

    bool Collected() const { return m_Collected; }

    // Set in code by the spawner that keeps its cans for the next placement.
    bool Reusable = false;
    // Back on the road: the next car through collects it.
    void Rearm() { m_Collected = false; }

private:
    // Several colliders (or cars) can enter in the same physics step while the destroy is still
    // pending; only the first collects.
    bool m_Collected = false;
};

} // namespace podium
