/*
 * Reads the current player car's nitro state each update and turns it into the image's fill
 * amount; with no car or no nitro controller the gauge shows empty.
 */
#include "ui/race/NitroGauge.h"

#include "cars/CarNitroController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(NitroGauge)

float NitroGauge::ChargeLeft(bool hasNitro, bool burning, float remainingSeconds, float burnSeconds) {
    // Burning is tested before hasNitro, so the gauge drains whatever hasNitro says: 1.5 s left of
    // 3 s gives 0.5.
    if (burning && burnSeconds > 0.0f) return std::clamp(remainingSeconds / burnSeconds, 0.0f, 1.0f);
    return hasNitro ? 1.0f : 0.0f;
}

void NitroGauge::OnUpdate() {
    Image* fill = Fill.Get();
    if (!fill) return;
    const CarController* car = CarController::CurrentPlayerVehicle();
    const CarNitroController* nitro = car ? car->GetComponent<CarNitroController>() : nullptr;
    fill->FillAmount = nitro ? ChargeLeft(nitro->HasNitro(), nitro->RemainingSeconds() > 0.0f, nitro->RemainingSeconds(), CarNitroController::k_Duration) : 0.0f;
}

} // namespace podium
