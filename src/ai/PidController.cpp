#include "ai/PidController.h"

namespace podium {

float PidController::GetOutput(float currentError, float dt) {
    const float derivative = (currentError - m_PrevError) / dt;
    m_PrevError = currentError;
    m_P = currentError;
    // The integral is updated before it is used, so this step's error already counts.
    m_I = m_I + currentError * dt;
    m_D = derivative;
    return Kp * currentError + Ki * m_I + Kd * derivative;
}

} // namespace podium
