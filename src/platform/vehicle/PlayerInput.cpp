#include "platform/vehicle/PlayerInput.h"

#include "platform/core/Time.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/DriveControls.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(PlayerInput)

void PlayerInput::OnStart() {
    if (MakePlayerVehicle)
        if (auto* car = GetComponent<CarController>()) CarController::SetPlayerVehicle(car);
}

void PlayerInput::OnUpdate() {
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
    const float steerTarget = DriveControls::Value(DriveControl::Right) - DriveControls::Value(DriveControl::Left);
    // Back to centre faster than away from it, as a driver lets the wheel go.
    const float rate = std::abs(steerTarget) < std::abs(m_Steer) ? SteerRate * 2.0f : SteerRate;
    m_Steer = DriveControls::Ramp(m_Steer, steerTarget, rate, rate, dt);
    car->SteerInput = m_Steer;
}

} // namespace podium
