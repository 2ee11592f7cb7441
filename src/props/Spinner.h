#pragma once
#include "platform/core/Component.h"

namespace podium {

// Turns its object at a constant rate (show-room turntables, signs, pick-ups).
class Spinner : public Component {
    PODIUM_COMPONENT(Spinner)
public:
    Vector3 DegreesPerSecond{0.0f, 45.0f, 0.0f};
    bool UseRealTime = false; // keeps turning while the game is paused
    template <class V> void VisitFields(V& v) {
        v("DegreesPerSecond", DegreesPerSecond);
        v("UseRealTime", UseRealTime);
    }
    void OnUpdate() override;
};

} // namespace podium
