#pragma once
// A car's nitro on plain values: at most one stored charge, the remaining burn time, and what each
// physics step of a burn does to the car. CarNitroController holds one and applies its steps to
// the car controller and the wheels.
namespace podium {

class NitroCharge {
public:
    static constexpr float k_Duration = 1.5f;         // seconds of burn per charge
    static constexpr float k_TorqueFactor = 7.0f;     // wheel torque = engine torque x this
    static constexpr float k_EngineRpmBelowMax = 1000.0f;
    static constexpr float k_PedalReleasesBoost = 0.5f;

    // What one physics step asks of the car.
    struct Step {
        bool ShowEffect = false;       // the flame shows while burning, tested before the time runs down
        bool Throttle = false;         // full gas and the engine held near its maximum speed
        bool DriveWheels = false;      // every wheel driven with seven times the engine torque
        bool ClearWheelTorque = false; // the first step after a burn: wheel torque back to zero
    };

    bool HasNitro() const { return m_HasNitro; }
    bool Active() const { return m_RemainingNos > 0.0f; }
    float RemainingSeconds() const { return m_RemainingNos; }

    // Fires the stored charge; without one nothing happens.
    void Activate();
    // Burns for 1.5 s from now, charge or not, and leaves any stored charge alone. Sets the time;
    // it does not add to it.
    void ForceActivate();
    // A pick-up: 1.5 s more while burning, otherwise a stored charge (a second one is lost).
    void AddNitro();

    // One physics step of `dt` seconds. Braking or the handbrake (above half) lets the burn run
    // down without boost; at or above top speed the wheels get no extra torque.
    Step Update(float dt, float brakeInput, float handbrakeInput, float speedKph, float maxSpeedKph);

private:
    bool m_HasNitro = false;
    bool m_WasActive = false;     // a burn ran on an earlier step and its wheel torque must be cleared
    float m_RemainingNos = 0.0f;  // seconds
};

} // namespace podium
