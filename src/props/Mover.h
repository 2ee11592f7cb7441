#pragma once
#include "platform/core/Component.h"

namespace podium {

// Moves its object at a constant velocity, in its parent's space.
class Mover : public Component {
    PODIUM_COMPONENT(Mover)
public:
    Vector3 MetresPerSecond{0.0f};
    template <class V> void VisitFields(V& v) { v("MetresPerSecond", MetresPerSecond); }
    void OnUpdate() override;
};

} // namespace podium
