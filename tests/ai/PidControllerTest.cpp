/*
 * Checks the controller's output, integral and derivative against hand-worked sequences of error
 * and frame time, where each result depends on the calls made before it on the same object.
 */
#include "ai/PidController.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(PidController, StartsWithTextbookGainsAndZeroState) {
    const PidController pid;
    EXPECT_EQ(pid.Kp, 1.0f);
    EXPECT_EQ(pid.Ki, 0.0f);
    EXPECT_EQ(pid.Kd, 0.1f);
    EXPECT_EQ(pid.PrevError(), 0.0f);
    EXPECT_EQ(pid.I(), 0.0f);
}

TEST(PidController, StepsUseTheIntegralAfterUpdatingIt) {
    PidController pid;
    pid.Kp = 2.0f;
    pid.Ki = 0.5f;
    pid.Kd = 0.25f;
    struct Step { float error; float dt; float integral; float derivative; };
    // The first step sees a previous error of 0.
    const Step steps[] = {
        {4.0f, 0.5f, 2.0f, 8.0f},
        {2.0f, 0.25f, 2.5f, -8.0f},
        {-1.0f, 1.0f, 1.5f, -3.0f},
    };
    // The steps share one controller, so their order matters. The second adds 2 * 0.25 to the
    // integral of 2, giving 2.5, and its derivative is (2 - 4) / 0.25 = -8, so the output is 4 +
    // 1.25 - 2 = 3.25.
    for (const Step& s : steps) {
        const float output = pid.GetOutput(s.error, s.dt);
        EXPECT_FLOAT_EQ(pid.I(), s.integral);
        EXPECT_FLOAT_EQ(pid.D(), s.derivative);
        EXPECT_FLOAT_EQ(pid.P(), s.error);
        EXPECT_FLOAT_EQ(pid.PrevError(), s.error);
        EXPECT_FLOAT_EQ(output, 2.0f * s.error + 0.5f * s.integral + 0.25f * s.derivative) << s.error;
    }
}

TEST(PidController, FirstStepDerivativeIsErrorOverFrameTime) {
    PidController pid;  // Kp 1, Ki 0, Kd 0.1
    EXPECT_FLOAT_EQ(pid.GetOutput(3.0f, 0.02f), 3.0f + 0.1f * 3.0f / 0.02f);
}

TEST(PidController, IntegralAccumulatesWithoutEffectWhenKiIsZero) {
    PidController pid;
    // Without this the first call's derivative, 5 / 0.5 = 10, would add to the output.
    pid.Kd = 0.0f;
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pid.GetOutput(5.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(pid.I(), 10.0f);
    pid.Ki = 1.0f;
    // The fifth call adds 2.5 to the stored 10 before Ki applies, hence 12.5.
    EXPECT_FLOAT_EQ(pid.GetOutput(5.0f, 0.5f), 5.0f + 12.5f);
}

TEST(PidController, ALongPauseBetweenCallsKeepsTheStalePreviousError) {
    PidController pid;
    pid.GetOutput(10.0f, 0.1f);
    // Whatever happened between calls, the derivative is taken against the error of 10.
    const float output = pid.GetOutput(0.0f, 0.1f);
    EXPECT_FLOAT_EQ(pid.D(), -100.0f);
    // With zero error and Ki at 0, only the derivative term is left.
    EXPECT_FLOAT_EQ(output, 0.1f * -100.0f);
}

} // namespace
} // namespace podium
