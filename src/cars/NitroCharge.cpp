/*
 * Keeps a burn as a timer that the calls above only start or extend, while Update turns the time
 * left into flags; it must also run after the burn, or the wheel torque is never cleared.
 */
#include "cars/NitroCharge.h"

#include <algorithm>

namespace podium {

void NitroCharge::Activate() {
    if (!m_HasNitro) return;
    m_HasNitro = false;
    m_RemainingNos = k_Duration;
}

void NitroCharge::ForceActivate() { m_RemainingNos = k_Duration; }

void NitroCharge::AddNitro() {
    if (m_RemainingNos > 0.0f)
        m_RemainingNos += k_Duration;
    else
        m_HasNitro = true;
}

NitroCharge::Step NitroCharge::Update(float dt, float brakeInput, float handbrakeInput, float speedKph, float maxSpeedKph) {
    Step step;
    step.ShowEffect = m_RemainingNos > 0.0f;
    if (m_RemainingNos > 0.0f) {
        m_WasActive = true;
        // Clamped at zero: with 0.01 s left and a 0.02 s step, this step still boosts and the next
        // one clears the torque.
        m_RemainingNos = std::max(0.0f, m_RemainingNos - dt);
        if (brakeInput > k_PedalReleasesBoost || handbrakeInput > k_PedalReleasesBoost) return step;
        step.Throttle = true;
        step.DriveWheels = speedKph < maxSpeedKph;
    } else if (m_WasActive) {
        step.ClearWheelTorque = true;
        m_WasActive = false;
    }
    return step;
}

} // namespace podium
