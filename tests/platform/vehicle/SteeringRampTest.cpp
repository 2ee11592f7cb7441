#include "platform/vehicle/SteeringRamp.h"

#include <gtest/gtest.h>

#include <limits>

namespace podium {
namespace {

constexpr float k_Dt = 1.0f / 60.0f;

// Seconds a held key takes to reach `reach` of full lock from the centre at a speed.
float SecondsToReach(float reach, float speedKph) {
    SteeringRamp ramp;
    for (int f = 1; f < 600; ++f)
        if (ramp.Update(1.0f, speedKph, k_Dt) >= reach) return static_cast<float>(f) * k_Dt;
    return 10.0f;
}

// A tap at speed turns the wheel a little, not round: the sweep out slows as the car goes faster.
TEST(SteeringRamp, SweepsOutMoreSlowlyTheFasterTheCar) {
    const float standing = SecondsToReach(1.0f, 0.0f);
    const float at70 = SecondsToReach(1.0f, 70.0f);
    const float at140 = SecondsToReach(1.0f, 140.0f);
    EXPECT_NEAR(standing, 0.25f, 0.02f);
    EXPECT_NEAR(at70, 2.0f * standing, 0.03f);
    EXPECT_NEAR(at140, 3.0f * standing, 0.03f);
    SteeringRamp ramp;
    for (int f = 0; f < 6; ++f) ramp.Update(1.0f, 130.0f, k_Dt);   // a 0.1 s tap at 130 km/h
    EXPECT_LT(ramp.Value(), 0.25f);
}

// Let go, the wheel comes back faster than it went out; pressing the other way comes back to the
// centre at the return rate and then sweeps out at the usual one.
TEST(SteeringRamp, ReturnsToCentreFasterThanItGoesOut) {
    SteeringRamp ramp;
    int out = 0, back = 0;
    while (ramp.Update(1.0f, 100.0f, k_Dt) < 1.0f) ++out;
    while (ramp.Update(0.0f, 100.0f, k_Dt) > 0.0f) ++back;
    EXPECT_NEAR(static_cast<float>(out) / static_cast<float>(back), ramp.ReturnFactor, 0.3f);
    ramp.Reset();
    ramp.Update(1.0f, 0.0f, 0.1f);
    EXPECT_NEAR(ramp.Value(), 0.4f, 1e-5f);
    ramp.Update(-1.0f, 0.0f, 0.05f);
    EXPECT_EQ(ramp.Value(), 0.0f) << "stops at the centre";
    ramp.Update(-1.0f, 0.0f, 0.05f);
    EXPECT_NEAR(ramp.Value(), -0.2f, 1e-5f);
}

TEST(SteeringRamp, AnAnalogueTargetIsFollowedAndBadValuesCentre) {
    SteeringRamp ramp;
    for (int f = 0; f < 60; ++f) ramp.Update(0.3f, 0.0f, k_Dt);
    EXPECT_FLOAT_EQ(ramp.Value(), 0.3f);
    for (int f = 0; f < 60; ++f) ramp.Update(std::numeric_limits<float>::quiet_NaN(), 0.0f, k_Dt);
    EXPECT_FLOAT_EQ(ramp.Value(), 0.0f);
}

} // namespace
} // namespace podium
