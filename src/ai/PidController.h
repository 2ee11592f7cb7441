#pragma once
#include <cstdint>

namespace podium {

// A textbook PID controller: the AI driver owns one for steering (error = heading angle to the
// target point, degrees) and one each for accelerating and braking (error = desired minus current
// speed, m/s). There is no clamping and no anti-windup: the owner scales or clamps the output.
class PidController {
public:
    float Kp = 1.0f;  // proportional gain
    float Ki = 0.0f;  // integral gain
    float Kd = 0.1f;  // derivative gain

    // One controller step. `dt` is the frame time in seconds and must be above zero; the race's
    // pause slows time to a scale of 0.0001 and never stops it, so frame times never are zero.
    float GetOutput(float currentError, float dt);

    float PrevError() const { return m_PrevError; }
    float P() const { return m_P; }
    float I() const { return m_I; }
    float D() const { return m_D; }

private:
    float m_PrevError = 0.0f;  // error of the previous call; 0 before the first
    float m_P = 0.0f;          // last proportional term (the last error)
    float m_I = 0.0f;          // running integral of error x time, kept even when Ki is 0
    float m_D = 0.0f;          // last derivative term
};

} // namespace podium
