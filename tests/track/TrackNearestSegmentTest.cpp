#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include <limits>
#include <string>

namespace podium {
namespace {

using testing::BuildTrack;
using testing::CirclePoints;

constexpr int k_N = 20;
constexpr float k_Radius = 50.0f;
constexpr float k_Everything = math::k_MaxFloat;

class TrackNearestSegment : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Track = BuildTrack(MakeScene(), CirclePoints(k_N, k_Radius));
        ASSERT_EQ(m_Track->WaypointCount(), k_N);
    }
    // A point `along` metres from waypoint i along its segment (negative: back along the
    // previous one), so it is nearest to waypoint i for small distances.
    Vector3 Near(int i, float along) const {
        const int wrapped = ((i % k_N) + k_N) % k_N;
        if (along >= 0.0f) return m_Track->GetWaypoint(wrapped) + m_Track->GetSegment(wrapped).Forward * along;
        return m_Track->GetWaypoint(wrapped) - m_Track->GetSegment(wrapped + k_N - 1).Forward * (-along);
    }
    Track* m_Track = nullptr;
};

struct SearchCase {
    const char* Name;
    int Last;
    int NearWaypoint;
    float Along;
    float Window;
    int Expected;
};

class TrackNearestSegmentCases : public TrackNearestSegment, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TrackNearestSegmentCases, ReportsTheRunningIndex) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(m_Track->GetNearestSegmentIdx(Near(c.NearWaypoint, c.Along), c.Last, c.Window), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ring20, TrackNearestSegmentCases,
    ::testing::Values(
        // From the whole-ring start search (last -1), waypoint 0 is reported as -1.
        SearchCase{"StartAheadOfZero", -1, 0, 1.0f, k_Everything, -1},
        SearchCase{"StartBehindZero", -1, 0, -1.0f, k_Everything, -2},
        SearchCase{"StartFarAhead", -1, 6, 1.0f, k_Everything, 5},
        SearchCase{"StartFarBehind", -1, 15, 1.0f, k_Everything, -6},
        // Crossing waypoint 0 forwards keeps counting past n - 1.
        SearchCase{"ForwardAcrossZero", 19, 0, 1.0f, 0.0f, 20},
        SearchCase{"ForwardIntoLastSegment", 18, 0, -1.0f, 0.0f, 19},
        SearchCase{"SecondLapAcrossZero", 39, 0, 1.0f, 0.0f, 40},
        // Backwards across waypoint 0 the running index drops below the lap's first index.
        SearchCase{"BackwardAcrossZero", 21, 0, -1.0f, 0.0f, 19},
        SearchCase{"BackwardBelowZero", 0, 19, 1.0f, 0.0f, -1},
        SearchCase{"BackwardFromOne", 1, 0, -1.0f, 0.0f, -1},
        // Offsets relative to the last index, past the ring's length.
        SearchCase{"AheadOfSeven", 25, 7, 1.0f, k_Everything, 27},
        SearchCase{"BehindThree", 25, 3, -1.0f, k_Everything, 22},
        // Standing still (window 0) still looks one step each way.
        SearchCase{"StillAcrossAWaypoint", 4, 5, 0.5f, 0.0f, 5},
        SearchCase{"StillBackAcrossAWaypoint", 5, 5, -0.5f, 0.0f, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

struct WindowCase {
    const char* Name;
    float WindowInAverages;  // multiples of AvgDistanceBetweenWaypoints, or the largest float
    int Expected;
};

class TrackNearestSegmentWindow : public TrackNearestSegment, public ::testing::WithParamInterface<WindowCase> {};

// A car truly at waypoint 5, searched from 0: the window decides how far the search walks.
TEST_P(TrackNearestSegmentWindow, BoundsTheSteps) {
    const WindowCase& c = GetParam();
    const float window = c.WindowInAverages == k_Everything ? k_Everything
                                                            : c.WindowInAverages * m_Track->AvgDistanceBetweenWaypoints();
    EXPECT_EQ(m_Track->GetNearestSegmentIdx(Near(5, 0.5f), 0, window), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ring20, TrackNearestSegmentWindow,
    ::testing::Values(WindowCase{"NegativeOneStep", -1.0f, 1},
                      WindowCase{"ZeroTwoSteps", 0.0f, 2},
                      WindowCase{"JustBelowOneAverageTwoSteps", 0.99f, 2},
                      WindowCase{"OneAndAHalfAveragesThreeSteps", 1.5f, 3},
                      WindowCase{"TwoAndAHalfAveragesFourSteps", 2.5f, 4},
                      WindowCase{"EverythingFindsIt", k_Everything, 5}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TrackNearestSegment, WholeRingSearchStopsAtHalfTheRing) {
    // Waypoint 10 is exactly opposite 0: reached by both walks at step 10, forward first.
    EXPECT_EQ(m_Track->GetNearestSegmentIdx(Near(10, 0.5f), 0, k_Everything), 10);
    EXPECT_EQ(m_Track->GetNearestSegmentIdx(Near(11, 0.5f), 0, k_Everything), -9);
}

TEST_F(TrackNearestSegment, EqualForwardAndBackwardCandidatesResolveForward) {
    // On the mirror axis through waypoint 0, beyond the centre: waypoints 1 and 19 are exactly
    // equally far, and nearer than waypoint 0. One step only.
    const Vector3 p(0.0f, 0.0f, -0.5f * k_Radius);
    ASSERT_EQ(math::SqrMagnitude(p - m_Track->GetWaypoint(1)), math::SqrMagnitude(p - m_Track->GetWaypoint(19)));
    ASSERT_LT(math::SqrMagnitude(p - m_Track->GetWaypoint(1)), math::SqrMagnitude(p - m_Track->GetWaypoint(0)));
    EXPECT_EQ(m_Track->GetNearestSegmentIdx(p, 0, -1.0f), 1) << "backward would report -1";
}

TEST_F(TrackNearestSegment, EqualToTheCurrentBestKeepsIt) {
    // Waypoints 2 and 3 coincide: every point is equally far from both, so a search from 2 keeps
    // 2 (its zero segment has no forward, so nothing is behind it) and never reports 3.
    std::vector<Vector3> points = CirclePoints(k_N, k_Radius);
    points[3] = points[2];
    Track* track = BuildTrack(MakeScene("Coincident"), points);
    const Vector3 p = points[2] + Vector3(0.5f, 0.0f, -0.5f);
    EXPECT_EQ(track->GetNearestSegmentIdx(p, 2, 0.0f), 2);
    EXPECT_EQ(track->GetNearestSegmentIdx(p, 3, 0.0f), 3) << "and a search from 3 keeps 3";
}

TEST_F(TrackNearestSegment, ExactlyOnAWaypointCountsAsAhead) {
    EXPECT_EQ(m_Track->GetNearestSegmentIdx(m_Track->GetWaypoint(3), 3, 0.0f), 3);
}

} // namespace
} // namespace podium
