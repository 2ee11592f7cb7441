#include "ai/DrivingRules.h"

#include "ai/CarAIRing.h"
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace podium {
namespace {

using namespace driving;

// Heat of all five slots after the standing preference 2, 1, 0, 1, 2 is taken off.
std::vector<float> AddedHeat(const HeatLine& line) {
    const float base[] = {2.0f, 1.0f, 0.0f, 1.0f, 2.0f};
    std::vector<float> out;
    for (int i = 0; i < HeatLine::k_NumSlots; ++i) out.push_back(line.Heat(i) - base[i]);
    return out;
}

struct HeatCase {
    const char* name;
    OtherCar other;
    std::vector<float> expected;  // added heat per slot, slot width 2 m
};

class CarHeat : public ::testing::TestWithParam<HeatCase> {};

// Own car on segment 100 at 100 km/h; 5 m spacing gives a radius of 20 segments.
TEST_P(CarHeat, WeighsTheCarsJustAhead) {
    const HeatCase& c = GetParam();
    HeatLine line(false);
    line.Reset(10.0f);
    AddCarHeat(line, 100, 100.0f, HeatRadius(5.0f), c.other);
    EXPECT_EQ(AddedHeat(line), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DrivingRules, CarHeat, ::testing::Values(
    // Same segment (even slightly behind within it) weighs the full radius.
    HeatCase{"SameSegment", {100, 2.5f, false, 0, 0}, {0, 0, 0, 20, 0}},
    HeatCase{"NearerWeighsMore", {105, -4.5f, false, 0, 0}, {15, 0, 0, 0, 0}},
    HeatCase{"OneSegmentBehind", {99, 0.0f, false, 0, 0}, {0, 0, 0, 0, 0}},
    // Exactly 100 m ahead is out of range; just inside still counts.
    HeatCase{"ExactlyAtRange", {120, 0.0f, false, 0, 0}, {0, 0, 0, 0, 0}},
    HeatCase{"JustInsideRange", {119, 0.0f, false, 0, 0}, {0, 0, 1, 0, 0}},
    // A car with a driver adds half weight on the lane it is heading for.
    HeatCase{"DriverHeadingLeft", {110, 2.0f, true, 100.0f, -3.0f}, {0, 5, 0, 10, 0}},
    // An inactive driver's lane stays the centre: half heat there.
    HeatCase{"InactiveDriverCentre", {104, 4.0f, true, 0.0f, 0.0f}, {0, 0, 8, 0, 16}},
    // Faster by more than 5 km/h and 3 or more segments ahead: ignored entirely.
    HeatCase{"FasterWellAhead", {103, 0.0f, true, 105.1f, 4.0f}, {0, 0, 0, 0, 0}},
    // Faster but only 2 segments ahead, or only 5 km/h faster: still in the way.
    HeatCase{"FasterButClose", {102, 0.0f, true, 150.0f, 4.0f}, {0, 0, 18, 0, 9}},
    HeatCase{"NotFastEnough", {110, 0.0f, true, 105.0f, 4.0f}, {0, 0, 10, 0, 5}},
    // The speed rule is about the other car's driver; a car without one is never ignored.
    HeatCase{"FasterWithoutDriver", {110, 0.0f, false, 200.0f, 4.0f}, {0, 0, 10, 0, 0}}),
    [](const ::testing::TestParamInfo<HeatCase>& info) { return std::string(info.param.name); });

// With a half width every lane within it of the car is hot: a car between two lanes, or lanes
// narrower than a car, leave no lane that would put the cars side by side too close.
TEST(DrivingRules, HeatCoversEveryLaneWithinTheHalfWidth) {
    struct Case {
        float lateral;
        float target;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // Slot 2 reaches 2 m to either side (truncation), so 2.2 m of half width reaches slots 1 to 3.
        {0.0f, 0.0f, {0, 30, 30, 30, 0}},
        // Right of the centre: slots 2 to 4, the target lane's half on slots 0 to 2.
        {3.0f, -2.5f, {10, 10, 30, 20, 20}},
        // Beyond the right edge only the rightmost slot is touched.
        {7.5f, 7.5f, {0, 0, 0, 0, 30}},
    };
    for (const Case& c : cases) {
        HeatLine line(false);
        line.Reset(10.0f);
        AddCarHeat(line, 100, 100.0f, HeatRadius(5.0f), {100, c.lateral, true, 100.0f, c.target}, 2.2f);
        EXPECT_EQ(AddedHeat(line), c.expected) << c.lateral << " heading for " << c.target;
    }
}

// Speeds that keep a car clear of one ahead of it: the other's speed at the following gap, a
// closing speed that grows with the room left, less once too close, never below standstill, and
// no limit for cars out of the path.
TEST(DrivingRules, FollowsACarAheadInItsPath) {
    struct Case {
        const char* name;
        CarAhead ahead;
        float expected;
    };
    const float none = math::k_MaxFloat;
    const Case cases[] = {
        {"AtTheGap", {k_FollowGapMetres, 0.0f, 20.0f}, 20.0f},
        {"RoomToClose", {k_FollowGapMetres + 10.0f, 1.0f, 20.0f}, 20.0f + 10.0f * k_ClosingRatePerSecond},
        {"TooClose", {k_FollowGapMetres - 2.0f, -1.0f, 20.0f}, 20.0f - 2.0f * k_ClosingRatePerSecond},
        {"StoppedCarVeryClose", {1.0f, 0.0f, 0.0f}, 0.0f},
        {"BesideIt", {10.0f, k_SharedPathMetres, 0.0f}, none},
        {"BesideItOnTheLeft", {10.0f, -k_SharedPathMetres - 0.1f, 0.0f}, none},
        {"BeyondRange", {k_FollowRangeMetres + 0.1f, 0.0f, 0.0f}, none},
        {"Behind", {-3.0f, 0.0f, 0.0f}, none},
        {"Level", {0.0f, 0.0f, 0.0f}, none},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(FollowingSpeedMps(c.ahead), c.expected) << c.name;
    // A car turned across the road blocks the path further to the side.
    const CarAhead across{10.0f, k_SharedPathMetres + 0.5f, 0.0f, SharedPathMetres(90.0f)};
    EXPECT_LT(FollowingSpeedMps(across), none);
}

TEST(DrivingRules, ACarTurnedAcrossTheRoadTakesMoreOfIt) {
    EXPECT_FLOAT_EQ(SharedPathMetres(0.0f), k_SharedPathMetres);
    EXPECT_FLOAT_EQ(SharedPathMetres(180.0f), k_SharedPathMetres) << "facing the wrong way, still a car's width";
    EXPECT_NEAR(SharedPathMetres(90.0f), k_SharedPathMetres - k_CarHalfWidthMetres + k_CarHalfLengthMetres, 1e-5f);
    EXPECT_GT(SharedPathMetres(30.0f), SharedPathMetres(10.0f));
}

TEST(DrivingRules, HeatIgnoresLaps) {
    // A car that has just crossed the line one lap ahead counts by its raw running index: far
    // ahead, so out of range.
    HeatLine line(false);
    line.Reset(10.0f);
    AddCarHeat(line, 99, 0.0f, HeatRadius(5.0f), {100 + 100, 0.0f, false, 0, 0});
    EXPECT_EQ(AddedHeat(line), (std::vector<float>{0, 0, 0, 0, 0}));
}

TEST(DrivingRules, LookAheadIsOneSecondCappedByDesiredSpeedAndAtLeastTwoMetres) {
    EXPECT_FLOAT_EQ(LookAheadDistance(k_MaxSpeedKph, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(LookAheadDistance(k_MaxSpeedKph, 5.0f), 2.0f);   // 1.39 m of travel
    EXPECT_FLOAT_EQ(LookAheadDistance(k_MaxSpeedKph, 108.0f), 108.0f * k_KphToMps);
    EXPECT_FLOAT_EQ(LookAheadDistance(12.0f, 108.0f), 12.0f);        // desired 12 m/s caps it
    EXPECT_FLOAT_EQ(LookAheadDistance(1.0f, 108.0f), 2.0f);
    // Shorter aims scale the travel, not the 2 m floor.
    EXPECT_FLOAT_EQ(LookAheadDistance(k_MaxSpeedKph, 108.0f, 0.75f), 0.75f * 108.0f * k_KphToMps);
    EXPECT_FLOAT_EQ(LookAheadDistance(k_MaxSpeedKph, 5.0f, 0.75f), 2.0f);
}

TEST(DrivingRules, SteeringFollowsTheHeadingErrorThroughThePid) {
    PidController pid;
    const Vector3 pos{0, 0, 0}, fwd{0, 0, 1}, up{0, 1, 0};
    // 45 degrees right, first call: (1 x 45 + 0.1 x 45 / 0.1) / 30.
    EXPECT_NEAR(SteeringInput(pid, pos, fwd, up, {10, 0, 10}, 30.0f, 0.1f), 90.0f / 30.0f, 1e-3f);
    // Same error again: no derivative, and no clamp on the result.
    EXPECT_NEAR(SteeringInput(pid, pos, fwd, up, {10, 0, 10}, 30.0f, 0.1f), 1.5f, 1e-4f);
    PidController left;
    EXPECT_LT(SteeringInput(left, pos, fwd, up, {-3, 0, 10}, 30.0f, 0.1f), 0.0f);
    // The angle is about the car's own axes: a car facing +x sees a point at +z on its left.
    PidController turned;
    EXPECT_LT(SteeringInput(turned, pos, {1, 0, 0}, up, {5, 0, 5}, 30.0f, 0.1f), 0.0f);
}

TEST(DrivingRules, SpeedIsJudgedSecondsAhead) {
    EXPECT_EQ(SpeedJudgingSegment(40, 108.0f, 2.0f, 5.0f), 52);   // 30 m/s x 2 s / 5 m
    EXPECT_EQ(SpeedJudgingSegment(40, 100.0f, 2.0f, 5.0f), 51);   // 11.1 segments, truncated
    EXPECT_EQ(SpeedJudgingSegment(40, 0.0f, 2.0f, 5.0f), 40);
    EXPECT_EQ(SpeedJudgingSegment(40, 108.0f, 1.0f, 6.0f), 45);
}

TEST(DrivingRules, BendAngleTableUsesStrictThresholds) {
    struct Case { float angle; float kph; };
    const Case cases[] = {
        {0.0f, 300}, {5.0f, 300}, {5.01f, 150}, {10.0f, 150}, {10.5f, 130}, {20.0f, 130}, {20.5f, 110},
        {25.0f, 110}, {26.0f, 80}, {30.0f, 80}, {31.0f, 70}, {40.0f, 70}, {41.0f, 50}, {45.0f, 50},
        {45.5f, 45}, {90.0f, 45}, {91.0f, 30}, {120.0f, 30}, {120.5f, 20}, {180.0f, 20},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseSpeedKph(c.angle), c.kph) << c.angle;
}

TEST(DrivingRules, PedalsFollowTheSpeedError) {
    const float dt = 0.1f;
    // Desired 1 m/s below the current speed: once the derivative has settled, brake 3, unclamped.
    {
        PidController accel, brake;
        accel.Kp = brake.Kp = 3.0f;
        const float kph = 20.0f / k_KphToMps;  // 20 m/s
        Pedals first = SpeedPedals(accel, brake, 19.0f, kph, 0.0f, dt);
        EXPECT_NEAR(first.Brake, 3.0f + 0.1f * 1.0f / dt, 1e-3f) << "derivative from a zero previous error";
        Pedals settled = SpeedPedals(accel, brake, 19.0f, kph, 0.0f, dt);
        EXPECT_NEAR(settled.Brake, 3.0f, 1e-3f);
        EXPECT_EQ(settled.Gas, 0.0f);
        EXPECT_EQ(settled.Handbrake, 0.0f);
        EXPECT_EQ(accel.PrevError(), 0.0f) << "the acceleration controller does not run while braking";
    }
    // Too slow: gas is a tenth of the acceleration output.
    {
        PidController accel, brake;
        accel.Kp = brake.Kp = 3.0f;
        SpeedPedals(accel, brake, 12.0f, 10.0f / k_KphToMps, 0.0f, dt);
        Pedals p = SpeedPedals(accel, brake, 12.0f, 10.0f / k_KphToMps, 0.0f, dt);
        EXPECT_NEAR(p.Gas, 0.6f, 1e-3f);
        EXPECT_EQ(p.Brake, 0.0f);
        EXPECT_EQ(brake.PrevError(), 0.0f);
    }
    // Far too fast: the handbrake joins in only with the wheels nearly straight.
    {
        PidController accel, brake;
        accel.Kp = brake.Kp = 3.0f;
        SpeedPedals(accel, brake, 10.0f, 20.0f / k_KphToMps, 0.0f, dt);
        EXPECT_EQ(SpeedPedals(accel, brake, 10.0f, 20.0f / k_KphToMps, 0.59f, dt).Handbrake, 1.0f);
        EXPECT_EQ(SpeedPedals(accel, brake, 10.0f, 20.0f / k_KphToMps, -0.6f, dt).Handbrake, 0.0f);
        // Braking, but the output (-10 with the derivative of the easing error) is not hard enough.
        EXPECT_EQ(SpeedPedals(accel, brake, 15.0f, 20.0f / k_KphToMps, 0.0f, dt).Handbrake, 0.0f);
    }
    // Exactly on speed: neither controller runs.
    {
        PidController accel, brake;
        Pedals p = SpeedPedals(accel, brake, 0.0f, 0.0f, 0.0f, dt);
        EXPECT_EQ(p.Gas + p.Brake + p.Handbrake, 0.0f);
        EXPECT_EQ(accel.I(), 0.0f);
        EXPECT_EQ(brake.I(), 0.0f);
    }
}

TEST(DrivingRules, StuckCarBacksUpAfterTwoSecondsAndDrivesOnAtThree) {
    const float dt = 0.25f;  // exact in binary: the thresholds are met on the frame, not one late
    float timer = 0.0f;
    int32_t gear = 1;
    std::vector<int32_t> gears;
    for (int frame = 0; frame < 14; ++frame) {
        // Backing up moves the car backwards: still slow and not moving forwards.
        gear = UpdateReverse(timer, gear, false, 3.0f, gear < 0 ? -0.8f : 0.2f, dt);
        gears.push_back(gear);
    }
    // Frames 0..6 forward (0.25..1.75 s), 7..10 reverse (2..2.75 s), frame 11 at 3 s forward again
    // with the timer restarted; it then counts up from zero.
    const std::vector<int32_t> expected = {1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1};
    EXPECT_EQ(gears, expected);
    EXPECT_FLOAT_EQ(timer, 0.5f);
}

TEST(DrivingRules, ReverseTimerGrowsOnlyWhileSlowAndNotMovingForwards) {
    struct Case { const char* what; bool finished; float kph; float forwardMps; float timerAfter; int32_t gear; };
    const Case cases[] = {
        {"slow, still", false, 5.0f, 0.99f, 1.5f, 1},
        {"slow but rolling forwards", false, 4.0f, 1.0f, 1.0f, 1},
        {"above walking pace", false, 5.1f, 0.0f, 1.0f, 1},
        {"finished cars are never stuck", true, 0.0f, 0.0f, 1.0f, 1},
        {"20 km/h either way clears it", false, 20.0f, -5.5f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        float timer = 1.0f;
        EXPECT_EQ(UpdateReverse(timer, 1, c.finished, c.kph, c.forwardMps, 0.5f), c.gear) << c.what;
        EXPECT_FLOAT_EQ(timer, c.timerAfter) << c.what;
    }
    // Reverse is held while the timer stands between 2 and 3, also when it no longer grows.
    float timer = 2.5f;
    EXPECT_EQ(UpdateReverse(timer, 1, true, 10.0f, -2.7f, 0.1f), -1);
    EXPECT_FLOAT_EQ(timer, 2.5f);
}

class TargetPointOnRing : public testing::EngineTest {
protected:
    // A 40 m by 20 m rectangle, waypoint 0 at the origin heading +z, 5 m between waypoints.
    Track* BuildRectangle() {
        std::vector<Vector3> points;
        for (int z = 0; z < 40; z += 5) points.push_back({0, 0, static_cast<float>(z)});
        for (int x = 0; x < 20; x += 5) points.push_back({static_cast<float>(x), 0, 40});
        for (int z = 40; z > 0; z -= 5) points.push_back({20, 0, static_cast<float>(z)});
        for (int x = 20; x > 0; x -= 5) points.push_back({static_cast<float>(x), 0, 0});
        return testing::BuildTrack(MakeScene(), points);
    }
};

TEST_F(TargetPointOnRing, AimsLookAheadPlusOneSegmentPastTheCar) {
    Track* track = BuildRectangle();
    ASSERT_EQ(track->WaypointCount(), 24);
    // 1 m into segment 0, 10 m look-ahead: the walk from segment 1 stops in segment 3, 1 m in.
    const Vector3 p = TargetPoint(*track, 0, 1.0f, 10.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 16.0f, 1e-4f);
    // Landing exactly on a segment's end stops there rather than at the next one's start.
    const Vector3 q = TargetPoint(*track, 0, 0.0f, 10.0f, 0.0f);
    EXPECT_NEAR(q.z, 15.0f, 1e-4f);
    // The lateral offset goes to the right of the segment the point lies on.
    const Vector3 r = TargetPoint(*track, 0, 1.0f, 10.0f, 2.5f);
    EXPECT_NEAR(r.x, 2.5f, 1e-4f);
    EXPECT_NEAR(r.z, 16.0f, 1e-4f);
    // Round the first corner: segment 8 runs +x along z = 40, its right is -z.
    const Vector3 s = TargetPoint(*track, 6, 0.0f, 7.0f, 1.0f);
    EXPECT_NEAR(s.x, 2.0f, 1e-4f);
    EXPECT_NEAR(s.z, 39.0f, 1e-4f);
}

TEST_F(TargetPointOnRing, RunningIndicesWrapAndAlwaysTakeASegment) {
    Track* track = BuildRectangle();
    // Lap two, last segment (running index 47): the point lies on the next lap's first segments.
    const Vector3 p = TargetPoint(*track, 47, 0.0f, 2.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
    // A zero look-ahead still aims into the next segment, at its start.
    const Vector3 q = TargetPoint(*track, 2, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(q.z, 15.0f, 1e-4f);
}

// The speed the bends ahead allow: on a circle what the tyres hold sideways at its radius; far
// before a bend, that plus what the brakes shed on the way; nothing to hold back a car on a long
// straight with no bend within its stopping distance.
class GripSpeedOnRing : public testing::EngineTest {};

TEST_F(GripSpeedOnRing, BendsAheadSetTheSpeedTheTyresCanCarry) {
    Scene& scene = MakeScene();
    // Stadium: 150 m straights, half circles of 50 m, 5 m between waypoints; waypoint 0 at the
    // start of the first straight.
    Track* stadium = testing::BuildTrack(scene, testing::StadiumPoints());
    Track* circle = testing::BuildTrack(scene, testing::CirclePoints(126, 100.0f));
    const float onCircle = std::sqrt(k_CorneringGripMps2 * 100.0f);
    EXPECT_NEAR(GripSpeedMps(*circle, 40, 0.0f, 10.0f), onCircle, 0.05f * onCircle);
    // Faster than the circle allows, the answer stays: the car must come down to it.
    EXPECT_NEAR(GripSpeedMps(*circle, 40, 0.0f, 60.0f), onCircle, 0.05f * onCircle);

    // 100 m before the bend, at 40 m/s: the bend is within stopping distance.
    const float beforeBend = std::sqrt(k_CorneringGripMps2 * 50.0f + 2.0f * k_BrakingGripMps2 * 100.0f);
    const float at100 = GripSpeedMps(*stadium, 10, 0.0f, 40.0f);
    EXPECT_NEAR(at100, beforeBend, 0.08f * beforeBend);
    // Nearer the bend the limit is lower.
    EXPECT_LT(GripSpeedMps(*stadium, 20, 0.0f, 40.0f), at100);
    // At 10 m/s the car looks 50 m ahead: from 100 m before the bend the road runs straight.
    EXPECT_EQ(GripSpeedMps(*stadium, 10, 0.0f, 10.0f), math::k_MaxFloat);
    // Running indices of later laps see the same road.
    EXPECT_FLOAT_EQ(GripSpeedMps(*stadium, 10 + stadium->WaypointCount(), 0.0f, 40.0f), at100);
}

} // namespace
} // namespace podium
