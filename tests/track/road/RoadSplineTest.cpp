/*
 * Tests how sparse control points are resampled into an evenly spaced center line that carries a
 * width and a bank for its points. Everything goes through the one static Sample call, so no scene
 * or engine fixture is needed. Inputs are chosen so that the answer is known beforehand: a circle,
 * straight lines along z, or points too few to form a line. Two helpers supply the circle and
 * measure how far a point lies from the sampled line.
 */
#include "track/road/RoadSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace podium {
namespace {

// Starts on +z and turns toward +x, so with 8 points and radius 100 the second is near (70.7, y,
// 70.7). The last point stops one step short of the first, as a closed line must not get the same
// point twice.
std::vector<Vector3> Circle(int count, float radius, float y = 0.0f) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * math::k_Pi * static_cast<float>(i) / static_cast<float>(count);
        points.emplace_back(radius * std::sin(a), y, radius * std::cos(a));
    }
    return points;
}

// Returns the distance to the nearest segment. A closed line has n segments, the last one wrapping
// to point 0, and an open one n - 1. Adding 1 to i instead of taking it from n keeps the unsigned
// arithmetic from wrapping on an empty line, which returns k_MaxFloat.
float DistanceToPolyline(const Vector3& p, const std::vector<Vector3>& line, bool closed) {
    float best = math::k_MaxFloat;
    const size_t n = line.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        const Vector3 a = line[i], b = line[(i + 1) % n];
        const Vector3 ab = b - a;
        // The clamp keeps the nearest spot within the segment, and the floor under the divisor
        // avoids 0 / 0 when both ends coincide, where t becomes 0 and a is used.
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

TEST(RoadSpline, ClosedLineIsEvenlySpacedAndPassesThroughItsControlPoints) {
    // Uneven control points: bunched on one side, far apart on the other.
    const std::vector<Vector3> controls{{0, 0, 0}, {10, 0, 2}, {14, 1, 6}, {60, 2, 40}, {20, 0, 90}, {-40, 0, 50}};
    const RoadCenterLine line = RoadSpline::Sample(controls, {}, 12.0f, true, 2.0f);
    ASSERT_GT(line.Points.size(), 50u);
    EXPECT_TRUE(line.Closed);

    const size_t n = line.Points.size();
    for (size_t i = 0; i < n; ++i) {
        const float gap = glm::length(line.Points[(i + 1) % n] - line.Points[i]);
        // The closing gap (last back to first) counts like every other one.
        EXPECT_NEAR(gap, 2.0f, 0.1f) << "gap after point " << i;
    }
    // A closed line does not repeat its first point at the end; a repeat would make the closing
    // gap 0 instead of 2 m.
    EXPECT_FALSE(math::ApproximatelyEqual(line.Points.front(), line.Points.back()));
    // The 2 m chords of the resampled line cut the tightest bend (about 8 m radius, at the third
    // point) by some 6 cm; a curve that only approximated its control points would miss by metres.
    for (const Vector3& c : controls) EXPECT_LT(DistanceToPolyline(c, line.Points, true), 0.1f);
    EXPECT_TRUE(std::all_of(line.Widths.begin(), line.Widths.end(), [](float w) { return w == 12.0f; }));
}

TEST(RoadSpline, CircleThroughEightPointsStaysRound) {
    const RoadCenterLine line = RoadSpline::Sample(Circle(8, 100.0f, 3.0f), {}, 12.0f, true, 2.0f);
    ASSERT_FALSE(line.Points.empty());
    // A cubic through eight points of a circle sags inward by (18 cos 22.5° − 2 cos 67.5°) / 16,
    // about 0.85 %, halfway between them, and never bulges outward.
    for (const Vector3& p : line.Points) {
        // Only the horizontal part counts: with the height of 3 included, a point on the circle
        // would measure about 100.045 and break the upper limit.
        const float radius = glm::length(math::Horizontal(p));
        EXPECT_GT(radius, 99.1f);
        EXPECT_LT(radius, 100.01f);
        EXPECT_FLOAT_EQ(p.y, 3.0f);
    }
    // The full circle is about 628.3 m. The sag and the straight chords can only shorten the line,
    // and 1 % is allowed for that.
    EXPECT_GT(line.Length, 0.99f * 2.0f * math::k_Pi * 100.0f);
    EXPECT_LT(line.Length, 2.0f * math::k_Pi * 100.0f);
}

TEST(RoadSpline, OpenLineRunsFromTheFirstToTheLastControlPoint) {
    const std::vector<Vector3> controls{{0, 0, 0}, {0, 0, 30}, {20, 0, 50}, {50, 0, 50}};
    const RoadCenterLine line = RoadSpline::Sample(controls, {}, 12.0f, false, 2.0f);
    ASSERT_GE(line.Points.size(), 2u);
    // Both ends must be met while the gaps stay near 2 m, so the step may differ slightly from the
    // requested one to fit a whole number of gaps.
    EXPECT_TRUE(math::ApproximatelyEqual(line.Points.front(), controls.front()));
    EXPECT_TRUE(math::ApproximatelyEqual(line.Points.back(), controls.back()));
    for (size_t i = 1; i < line.Points.size(); ++i)
        EXPECT_NEAR(glm::length(line.Points[i] - line.Points[i - 1]), 2.0f, 0.1f);
}

TEST(RoadSpline, WidthsEaseBetweenControlPointsAndDefaultWhereUnset) {
    // Widths: 12 from the default (0 given), then 20, then missing (default 12) again.
    const std::vector<Vector3> controls{{0, 0, 0}, {0, 0, 40}, {0, 0, 80}};
    const RoadCenterLine line = RoadSpline::Sample(controls, {0.0f, 20.0f}, 12.0f, false, 2.0f);
    ASSERT_EQ(line.Points.size(), line.Widths.size());
    EXPECT_FLOAT_EQ(line.Widths.front(), 12.0f);
    EXPECT_FLOAT_EQ(line.Widths.back(), 12.0f);
    // 80 m in 2 m steps give 41 points, so index 20 is the point at z = 40, right on the second
    // control point.
    const size_t middle = line.Points.size() / 2;
    EXPECT_NEAR(line.Points[middle].z, 40.0f, 0.01f);
    EXPECT_NEAR(line.Widths[middle], 20.0f, 0.01f);
    // Widths may only rise up to the middle and only fall after it, which rules out overshooting
    // 20 or dipping below 12.
    for (size_t i = 1; i <= middle; ++i) EXPECT_GE(line.Widths[i], line.Widths[i - 1]);
    for (size_t i = middle + 1; i < line.Widths.size(); ++i) EXPECT_LE(line.Widths[i], line.Widths[i - 1]);
}

TEST(RoadSpline, TooFewControlPointsGiveNoLine) {
    // A closed line needs three points and an open one two, and two points in the same place have
    // no length to sample. The last case is the smallest valid one: 10 m in 2 m steps give 5 gaps
    // and 6 points.
    EXPECT_TRUE(RoadSpline::Sample({{0, 0, 0}, {0, 0, 10}}, {}, 12.0f, true, 2.0f).Points.empty());
    EXPECT_TRUE(RoadSpline::Sample({{0, 0, 0}}, {}, 12.0f, false, 2.0f).Points.empty());
    EXPECT_TRUE(RoadSpline::Sample({{0, 0, 0}, {0, 0, 0}}, {}, 12.0f, false, 2.0f).Points.empty());
    EXPECT_EQ(RoadSpline::Sample({{0, 0, 0}, {0, 0, 10}}, {}, 12.0f, false, 2.0f).Points.size(), 6u);
}

} // namespace
} // namespace podium

namespace podium {
namespace {

TEST(RoadSplineBanks, EaseBetweenControlPointsAndDefaultToLevel) {
    const std::vector<Vector3> points{{0, 0, 0}, {0, 0, 40}, {0, 0, 80}, {0, 0, 120}};
    // The fourth bank is missing and counts as 0, so the line rises to 8, holds it between z = 40
    // and 80, and returns to level at 120.
    const RoadCenterLine banked = RoadSpline::Sample(points, {}, 12.0f, false, 2.0f, {0.0f, 8.0f, 8.0f});
    ASSERT_EQ(banked.Banks.size(), banked.Points.size());
    EXPECT_NEAR(banked.Banks.back(), 0.0f, 1e-3f) << "a missing entry is level";
    for (size_t i = 0; i < banked.Points.size(); ++i) {
        const float z = banked.Points[i].z;
        if (z >= 40.0f && z <= 80.0f) {
            EXPECT_NEAR(banked.Banks[i], 8.0f, 1e-3f) << z;
        }
        if (z > 80.0f) {
            // Reading i - 1 is fine here, as the first point lies at z = 0 and never enters this
            // branch.
            EXPECT_LE(banked.Banks[i], banked.Banks[i - 1]) << "easing back to level, " << z;
        }
        if (i > 0) {
            // Going from 0 to 8 over 40 m takes 20 steps, 0.4 each on average; a limit of 1 leaves
            // room for a curved ease but catches a jump.
            EXPECT_LE(std::abs(banked.Banks[i] - banked.Banks[i - 1]), 1.0f) << "no step, " << z;
        }
    }
    const RoadCenterLine level = RoadSpline::Sample(points, {}, 12.0f, false, 2.0f);
    for (float b : level.Banks) EXPECT_EQ(b, 0.0f);
}

} // namespace
} // namespace podium
