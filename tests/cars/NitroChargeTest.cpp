/*
 * Steps a NitroCharge by hand, with no scene or physics, and checks its timer and the flags each
 * Update returns. A charge is stored by AddNitro and fired by Activate, while ForceActivate starts
 * a burn without one. Update then runs the burn down by the time passed in and says what the car
 * should do on that step. The order of Update calls matters, because the request to clear the
 * wheel torque appears on one step only.
 */
#include "cars/NitroCharge.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

constexpr float k_Slow = 100.0f, k_Top = 250.0f;

TEST(NitroCharge, OneStoredChargeBurnsOnce) {
    NitroCharge nitro;
    nitro.Activate();
    EXPECT_FALSE(nitro.Active()) << "no charge, no burn";
    nitro.AddNitro();
    nitro.AddNitro();  // a second pick-up while charged is lost
    EXPECT_TRUE(nitro.HasNitro());
    nitro.Activate();
    EXPECT_FALSE(nitro.HasNitro());
    EXPECT_FLOAT_EQ(nitro.RemainingSeconds(), 1.5f);
    // Leaves 1.5 - 1.0 = 0.5 s of burn. Had the second pick-up been stored, the next Activate
    // would fire it and the time would no longer read 0.5.
    nitro.Update(1.0f, 0, 0, k_Slow, k_Top);
    nitro.Activate();
    EXPECT_FLOAT_EQ(nitro.RemainingSeconds(), 0.5f) << "the second Activate had nothing to fire";
}

TEST(NitroCharge, PickUpWhileBurningExtendsAndForceActivateSets) {
    NitroCharge nitro;
    nitro.ForceActivate();
    nitro.Update(1.1f, 0, 0, k_Slow, k_Top);
    EXPECT_NEAR(nitro.RemainingSeconds(), 0.4f, 1e-6f);
    // During a burn the pick-up adds its 1.5 s to what is left: 0.4 + 1.5 = 1.9.
    nitro.AddNitro();
    EXPECT_NEAR(nitro.RemainingSeconds(), 1.9f, 1e-6f);
    EXPECT_FALSE(nitro.HasNitro()) << "the pick-up went into the burn";

    NitroCharge forced;
    forced.AddNitro();
    forced.ForceActivate();
    forced.Update(0.3f, 0, 0, k_Slow, k_Top);
    forced.ForceActivate();
    EXPECT_FLOAT_EQ(forced.RemainingSeconds(), 1.5f) << "sets 1.5 s, not 1.2 + 1.5";
    EXPECT_TRUE(forced.HasNitro()) << "forced burns leave the stored charge alone";
}

TEST(NitroCharge, BurnDrivesTheWheelsThenClearsTheirTorqueOnce) {
    NitroCharge nitro;
    nitro.AddNitro();
    nitro.Activate();
    // Three steps of 0.5 s use up the 1.5 s exactly, as both values are exact in binary. The third
    // step reaches zero yet still reports a burning step.
    for (int i = 0; i < 3; ++i) {
        const NitroCharge::Step s = nitro.Update(0.5f, 0, 0, k_Slow, k_Top);
        EXPECT_TRUE(s.ShowEffect && s.Throttle && s.DriveWheels) << i;
        EXPECT_FALSE(s.ClearWheelTorque) << i;
    }
    EXPECT_FALSE(nitro.Active());
    const NitroCharge::Step after = nitro.Update(0.5f, 0, 0, k_Slow, k_Top);
    EXPECT_TRUE(after.ClearWheelTorque);
    EXPECT_FALSE(after.ShowEffect || after.Throttle || after.DriveWheels) << "effect hidden on that same step";
    const NitroCharge::Step idle = nitro.Update(0.5f, 0, 0, k_Slow, k_Top);
    EXPECT_FALSE(idle.ClearWheelTorque || idle.ShowEffect) << "cleared exactly once";
}

TEST(NitroCharge, BrakingWastesTheBurnAndTopSpeedStopsTheExtraTorque) {
    // Throttle and wheels are expected separately: at top speed the throttle stays on while the
    // wheel drive stops.
    struct Case { const char* what; float brake, handbrake, speed; bool throttle, wheels; };
    const Case cases[] = {
        {"brake above half", 0.51f, 0.0f, k_Slow, false, false},
        {"handbrake above half", 0.0f, 1.0f, k_Slow, false, false},
        {"brake at half still boosts", 0.5f, 0.5f, k_Slow, true, true},
        {"at top speed", 0.0f, 0.0f, k_Top, true, false},
        {"just below top speed", 0.0f, 0.0f, k_Top - 0.1f, true, true},
    };
    for (const Case& c : cases) {
        NitroCharge nitro;
        nitro.ForceActivate();
        const NitroCharge::Step s = nitro.Update(0.25f, c.brake, c.handbrake, c.speed, k_Top);
        EXPECT_TRUE(s.ShowEffect) << c.what;
        EXPECT_EQ(s.Throttle, c.throttle) << c.what;
        EXPECT_EQ(s.DriveWheels, c.wheels) << c.what;
        EXPECT_FLOAT_EQ(nitro.RemainingSeconds(), 1.25f) << c.what << ": the burn runs down regardless";
    }
    // A wasted burn still leaves torque to clear: the step after it ends clears it.
    NitroCharge braked;
    braked.ForceActivate();
    // One 2 s step overshoots the 1.5 s burn under full brake, so the next Update is the one that
    // clears.
    braked.Update(2.0f, 1.0f, 0.0f, k_Slow, k_Top);
    EXPECT_TRUE(braked.Update(0.1f, 1.0f, 0.0f, k_Slow, k_Top).ClearWheelTorque);
}

} // namespace
} // namespace podium
