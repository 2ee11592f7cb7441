#pragma once
// The charge on the nitro button: full while a charge waits, draining as it burns.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace podium {

class Image;

class NitroGauge : public Component {
    PODIUM_COMPONENT(NitroGauge)
public:
    Ref<Image> Fill;  // a filled image

    template <class V> void VisitFields(V& v) { v("Fill", Fill); }

    // 0 to 1: what is left of the charge.
    static float ChargeLeft(bool hasNitro, bool burning, float remainingSeconds, float burnSeconds);

    void OnUpdate() override;
};

} // namespace podium
