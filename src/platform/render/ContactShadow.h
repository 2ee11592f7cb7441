#pragma once
// A soft dark patch on the ground under an object (a car), drawn at every quality level, so that
// the object sits on the road even where the sun's shadow map is off or too coarse to show the
// thin gap under its body. The patch lies in the object's own horizontal plane at `Height`, and
// fades out towards its edges.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

class ContactShadow : public Component {
    PODIUM_COMPONENT(ContactShadow)
public:
    Vector2 Size{2.2f, 4.6f};        // metres across (x) and along (z)
    Vector3 Center{0.0f, -0.5f, 0.0f};  // local position of the patch's middle, on the ground
    float Opacity = 0.75f;           // darkness under the middle, 0..1

    template <class V> void VisitFields(V& v) {
        v("Size", Size);
        v("Center", Center);
        v("Opacity", Opacity);
    }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace podium
