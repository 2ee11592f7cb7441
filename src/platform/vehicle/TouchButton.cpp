/*
 * Merges touch and the bound control into one smoothed value each frame, holding it while paused
 * and clearing it when disabled.
 */
#include "platform/vehicle/TouchButton.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(TouchButton)

void TouchButton::OnUpdate() {
    if (Paused) return;
    const float bound = DriveControls::Value(Control);
    const bool touched = IsPressed();
    pressing = touched || bound > 0.0f;
    // Keys ramp like a finger; analogue controls are taken as they are.
    const bool digital = touched || bound >= 1.0f;
    m_Target = digital ? 1.0f : std::clamp(bound, 0.0f, 1.0f);
    // An analogue value ramps towards 0 and max then sets the floor: a trigger eased from 1 to 0.3
    // sinks at Gravity and stops at 0.3.
    const float ramped = DriveControls::Ramp(input, digital ? 1.0f : 0.0f, Sensitivity, Gravity, Time::DeltaTime());
    input = std::clamp(std::max(ramped, digital ? 0.0f : bound), 0.0f, 1.0f);
}

void TouchButton::OnDisable() {
    Selectable::OnDisable();
    input = 0.0f;
    pressing = false;
    m_Target = 0.0f;
}

} // namespace podium
