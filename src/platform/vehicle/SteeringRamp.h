#pragma once
// Steering from keys and fingers, which know only "pressed": the wheel sweeps out at a rate that
// falls with speed (a tap at 130 km/h turns the car a little, not round) and comes back to centre
// faster than it went out, as a driver lets the wheel go. An analogue stick sets the target
// directly and passes through the same sweep.
namespace podium {

class SteeringRamp {
public:
    float OutRatePerSecond = 4.0f;   // full sweeps per second at a standstill
    float HalfRateKph = 70.0f;       // at this speed the wheel sweeps out half as fast
    float ReturnFactor = 2.5f;       // back to centre this many times faster

    // `target` -1..1; returns the steering input to give the car.
    float Update(float target, float speedKph, float dt);
    float Value() const { return m_Value; }
    void Reset() { m_Value = 0.0f; }

private:
    float m_Value = 0.0f;
};

} // namespace podium
