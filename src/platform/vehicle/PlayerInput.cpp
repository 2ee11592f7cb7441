/*
 * Each frame turns the polled controls into ramped values for the car. Each pedal's last value
 * lives in a member that Ramp advances, while steering goes through the SteeringRamp, which also
 * needs the car's speed.
 */
#include "platform/vehicle/PlayerInput.h"

#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriveControls.h"


namespace podium {

PODIUM_REGISTER_COMPONENT(PlayerInput)

void PlayerInput::OnStart() {
    if (MakePlayerVehicle)
        if (auto* car = GetComponent<CarController>()) CarController::SetPlayerVehicle(car);
}

void PlayerInput::OnUpdate() {
    // Set before the early return, so nitro is reported even with no car or under external
    // control.
    NitroPressed = DriveControls::Held(DriveControl::Nitro);
    CarController* car = GetComponent<CarController>();
    if (!car || car->ExternalControl) return;
    const float dt = Time::DeltaTime();
    auto pedal = [&](float& value, DriveControl control) {
        value = DriveControls::Ramp(value, DriveControls::Value(control), PedalRate, PedalRate * 2.0f, dt);
        return value;
    };
    car->GasInput = pedal(m_Gas, DriveControl::Gas);
    car->BrakeInput = pedal(m_Brake, DriveControl::Brake);
    car->HandbrakeInput = pedal(m_Handbrake, DriveControl::Handbrake);
    // Left and right held fully together cancel to 0, which recentres the wheel.
    const float steerTarget = DriveControls::Value(DriveControl::Right) - DriveControls::Value(DriveControl::Left);
    m_Steering.OutRatePerSecond = SteerRate;
    car->SteerInput = m_Steering.Update(steerTarget, car->Speed(), dt);
}

} // namespace podium
