#pragma once
// A nitro can on the track: a trigger that gives the first car driving through it a charge (or, if
// that car burns nitro already, 1.5 s more) and then vanishes.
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

private:
    // Several colliders (or cars) can enter in the same physics step while the destroy is still
    // pending; only the first collects.
    bool m_Collected = false;
};

} // namespace podium
