#pragma once
// Drives the car controller on the same object from the keyboard and gamepad, for scenes without
// on-screen controls. It writes only while the car is not under external control.
#include "platform/core/Component.h"
#include "platform/vehicle/SteeringRamp.h"

namespace podium {

class CarController;

class PlayerInput : public Component {
    PODIUM_COMPONENT(PlayerInput)
public:
    float PedalRate = 5.0f;       // pedal travel per second
    float SteerRate = 4.0f;       // steering travel per second at a standstill, less at speed
    bool MakePlayerVehicle = true;

    // Held this frame; the game fires nitro from it.
    bool NitroPressed = false;

    template <class V> void VisitFields(V& v) {
        v("PedalRate", PedalRate);
        v("SteerRate", SteerRate);
        v("MakePlayerVehicle", MakePlayerVehicle);
    }

    void OnStart() override;
    void OnUpdate() override;

private:
    float m_Gas = 0.0f, m_Brake = 0.0f, m_Handbrake = 0.0f;
    SteeringRamp m_Steering;
};

} // namespace podium
