#include "cars/RespawnChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace podium {
namespace {

constexpr float k_Dt = 0.25f;  // exact in binary, so a threshold is passed on a known sample

// Samples a steady reading every k_Dt seconds (the loop samples every frame while a condition
// holds) and returns the time of the first respawn within 10 s.
std::optional<float> FirstRespawn(RespawnChecks& checks, const RespawnChecks::Reading& reading) {
    for (int i = 1; i <= 40; ++i)
        if (checks.Check(reading, k_Dt).Respawn) return k_Dt * static_cast<float>(i);
    return std::nullopt;
}

struct CheckCase {
    const char* name;
    bool isAI;
    RespawnChecks::Reading reading;  // lateral, roll, speed, gas, wheels on the ground
    std::optional<float> respawnAt;
};

class RespawnCheckLoop : public ::testing::TestWithParam<CheckCase> {};

// A track 12 m at its widest: out of bounds beyond 10 m from the centre line.
TEST_P(RespawnCheckLoop, RespawnsOnlyWhenAConditionLastsItsFullTime) {
    const CheckCase& c = GetParam();
    RespawnChecks checks(12.0f, c.isAI);
    EXPECT_EQ(FirstRespawn(checks, c.reading), c.respawnAt);
}

INSTANTIATE_TEST_SUITE_P(RespawnChecks, RespawnCheckLoop, ::testing::Values(
    CheckCase{"AllWell", true, {3.0f, 0.0f, 80.0f, 1.0f}, std::nullopt},
    // Out of bounds must last more than 3 s, and opponents only count at or below 10 km/h.
    CheckCase{"OpponentRollingSlowlyOffTheRoad", true, {-10.5f, 0.0f, 10.0f, 0.5f}, 3.25f},
    CheckCase{"OpponentDrivingOffTheRoad", true, {10.5f, 0.0f, 10.5f, 0.5f}, std::nullopt},
    CheckCase{"JustInsideTheBounds", true, {10.0f, 0.0f, 0.0f, 0.0f}, std::nullopt},
    // The player's car only when it reads 0 km/h.
    CheckCase{"PlayerCreepingOffTheRoad", false, {11.0f, 0.0f, 0.5f, 0.0f}, std::nullopt},
    CheckCase{"PlayerStandingOffTheRoad", false, {11.0f, 0.0f, 0.0f, 0.0f}, 3.25f},
    // Far off the road: the first sample, however fast.
    CheckCase{"FarOffTheRoad", false, {100.5f, 0.0f, 150.0f, 1.0f}, 0.25f},
    // On its side with no wheel on the ground for more than 1.5 s, however fast it slides; the
    // tilt bounds are strict.
    CheckCase{"OnItsSide", true, {0.0f, 90.0f, 3.0f, 0.0f}, 1.75f},
    CheckCase{"RolledTheOtherWay", false, {0.0f, 299.0f, 0.0f, 0.0f}, 1.75f},
    CheckCase{"LeaningAt45", true, {0.0f, 45.0f, 0.0f, 0.0f}, std::nullopt},
    CheckCase{"AtExactly300", true, {0.0f, 300.0f, 0.0f, 0.0f}, std::nullopt},
    CheckCase{"OnItsSideAndSliding", true, {0.0f, 90.0f, 5.0f, 0.0f}, 1.75f},
    CheckCase{"PlayerSlidingOnItsRoof", false, {0.0f, 180.0f, 50.0f, 1.0f}, 1.75f},
    CheckCase{"LeaningAt70OnTwoWheels", false, {0.0f, 70.0f, 20.0f, 0.5f, 2}, std::nullopt},
    // Full gas without moving for more than 1.5 s.
    CheckCase{"StuckOnGas", false, {0.0f, 0.0f, 4.9f, 0.81f}, 1.75f},
    CheckCase{"LightGasStanding", true, {0.0f, 0.0f, 0.0f, 0.8f}, std::nullopt}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// A flip counts once when the car turns past 60 degrees and again only after it has been back
// within 30 degrees: a car rocking on its side is one flip, two rolls are two.
TEST(FlipWatch, CountsEachTurnPastSixtyDegreesOnce) {
    struct Case {
        const char* Name;
        std::vector<float> TiltDegrees;   // one per frame
        int32_t Flips;
    };
    const Case cases[] = {
        {"leaning hard in a bend", {0, 20, 45, 59, 30, 0}, 0},
        {"onto its side and back", {0, 40, 70, 90, 20, 0}, 1},
        {"rocking on its side", {0, 80, 55, 75, 45, 85, 90}, 1},
        {"over the roof and on", {0, 90, 180, 90, 120, 0}, 1},
        {"two rolls", {0, 90, 10, 0, 95, 0}, 2},
    };
    for (const Case& c : cases) {
        FlipWatch watch;
        for (float tilt : c.TiltDegrees) watch.Update(std::cos(tilt * math::k_Deg2Rad));
        EXPECT_EQ(watch.Count(), c.Flips) << c.Name;
    }
}

TEST(RespawnChecks, BoundsComeFromTheWidestRoad) {
    RespawnChecks opponent(16.0f, true);
    EXPECT_FLOAT_EQ(opponent.MaxLateralDistance(), 12.0f);
    EXPECT_FLOAT_EQ(opponent.MinSpeedKph(), 10.0f);
    EXPECT_FLOAT_EQ(RespawnChecks(16.0f, false).MinSpeedKph(), 0.0f);
}

TEST(RespawnChecks, WatchesEveryFrameWhileAConditionHoldsAndStartsOverAfterARespawn) {
    RespawnChecks checks(12.0f, true);
    const RespawnChecks::Reading fine{0.0f, 0.0f, 60.0f, 1.0f};
    const RespawnChecks::Reading stuck{0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(checks.Check(fine, k_Dt).WatchClosely);
    for (int i = 0; i < 6; ++i) {
        const RespawnChecks::Verdict v = checks.Check(stuck, k_Dt);
        EXPECT_TRUE(v.WatchClosely);
        EXPECT_FALSE(v.Respawn) << i;
    }
    // A good sample in between clears the timer: the stuck time starts from zero again.
    checks.Check(fine, k_Dt);
    EXPECT_EQ(FirstRespawn(checks, stuck), 1.75f);
    // The timers restart after a respawn, so the next one needs the full time again.
    EXPECT_EQ(FirstRespawn(checks, stuck), 1.75f);
}

TEST(ReverseWatch, SecondEntryWithinTenSecondsTriggers) {
    ReverseWatch watch;
    EXPECT_FALSE(watch.Update(true, 1.0f)) << "the first entry never triggers";
    EXPECT_FALSE(watch.Update(true, 1.5f)) << "staying in reverse is no new entry";
    EXPECT_FALSE(watch.Update(false, 2.0f));
    EXPECT_TRUE(watch.Update(true, 10.0f)) << "9 s after the last entry";
    EXPECT_FALSE(watch.Update(false, 10.5f));
    EXPECT_FALSE(watch.Update(true, 21.0f)) << "11 s after the last entry";
    EXPECT_FALSE(watch.Update(false, 22.0f));
    EXPECT_TRUE(watch.Update(true, 30.9f)) << "each entry restarts the window";
}

TEST(CollisionSeries, SixQuickSceneryHitsAfterAnOpeningOneTrigger) {
    // Road 12 m wide: beyond the edge past 6 m.
    CollisionSeries series;
    float t = 5.0f;
    EXPECT_FALSE(series.OnCollision(t, false, 7.0f, 12.0f)) << "opens the series";
    EXPECT_EQ(series.Count(), 0);
    for (int hit = 1; hit <= 5; ++hit) EXPECT_FALSE(series.OnCollision(t += 0.4f, false, 7.0f, 12.0f)) << hit;
    // Another car in between keeps the series going without counting; a hit on the road likewise.
    EXPECT_FALSE(series.OnCollision(t += 0.4f, true, 7.0f, 12.0f));
    EXPECT_FALSE(series.OnCollision(t += 0.4f, false, 5.9f, 12.0f));
    EXPECT_EQ(series.Count(), 5);
    EXPECT_TRUE(series.OnCollision(t += 0.4f, false, -7.0f, 12.0f));
    EXPECT_EQ(series.Count(), 0);
}

TEST(CollisionSeries, APauseOfHalfASecondEndsTheSeries) {
    CollisionSeries series;
    float t = 0.0f;
    series.OnCollision(t, false, 7.0f, 12.0f);
    for (int hit = 1; hit <= 4; ++hit) series.OnCollision(t += 0.1f, false, 7.0f, 12.0f);
    EXPECT_EQ(series.Count(), 4);
    EXPECT_FALSE(series.OnCollision(t += 0.5f, false, 7.0f, 12.0f));
    EXPECT_EQ(series.Count(), 0) << "the pause reopens a series";
    for (int hit = 1; hit <= 5; ++hit) EXPECT_FALSE(series.OnCollision(t += 0.49f, false, 7.0f, 12.0f));
    EXPECT_TRUE(series.OnCollision(t += 0.49f, false, 7.0f, 12.0f));
}

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(RespawnPose, UprightAlongTheSegmentTwoMetresRightAndThreeUp) {
    TrackSegment level;
    level.Start = {10, 1, 5};
    level.Forward = {1, 0, 0};
    level.Right = math::RightOf(level.Forward);  // -z
    const RespawnPose pose = RespawnPoseOn(level);
    ExpectNear(pose.Position, {10, 4, 3}, "level position");
    ExpectNear(pose.Rotation * math::k_Forward, level.Forward, "level forward");
    ExpectNear(pose.Rotation * math::k_Up, math::k_Up, "level up");

    // On a climb the car leans back with the road: its up is square to the slope.
    TrackSegment climb;
    climb.Start = {0, 0, 0};
    climb.Forward = {0, 0.6f, 0.8f};
    climb.Right = math::RightOf(climb.Forward);  // (0.8, 0, 0): the road's horizontal share
    const RespawnPose up = RespawnPoseOn(climb);
    ExpectNear(up.Position, {1.6f, 3, 0}, "climb position");
    ExpectNear(up.Rotation * math::k_Forward, climb.Forward, "climb forward");
    ExpectNear(up.Rotation * math::k_Up, {0, 0.8f, -0.6f}, "climb up");
}

} // namespace
} // namespace podium

namespace podium {
namespace {

TEST(ProgressWatch, TenSecondsWithoutANewBestSegmentCallsForARespawn) {
    ProgressWatch watch;
    EXPECT_FALSE(watch.Update(100, true, 0.0f));
    EXPECT_FALSE(watch.Update(101, true, 5.0f));
    // Backwards along the road: lower indices are no headway.
    EXPECT_FALSE(watch.Update(99, true, 10.0f));
    EXPECT_FALSE(watch.Update(95, true, 14.9f));
    EXPECT_TRUE(watch.Update(90, true, 15.0f)) << "10 s since segment 101 was reached";
    EXPECT_FALSE(watch.Update(101, true, 16.0f)) << "the wait starts again after a respawn";
    EXPECT_TRUE(watch.Update(101, true, 25.0f));
    EXPECT_FALSE(watch.Update(102, true, 26.0f));
}

TEST(ProgressWatch, TimeOnTheGridDoesNotCount) {
    ProgressWatch watch;
    for (float t = 0.0f; t < 30.0f; t += 1.0f) EXPECT_FALSE(watch.Update(50, false, t)) << t;
    EXPECT_FALSE(watch.Update(50, true, 38.9f));
    EXPECT_TRUE(watch.Update(50, true, 39.0f)) << "10 s after the last moment on the grid";
}

} // namespace
} // namespace podium
