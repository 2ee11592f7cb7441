/*
 * Checks how a chain of linked nodes becomes a Track: the order of the waypoints, segment
 * directions and lengths, widths, distances to the finish and index wrapping. ChainLayout
 * describes the nodes and their links, BuildTrack turns it into a Track in a scene, and the tests
 * read the result through the getters. The TrackRing tests use chains that close; TrackBroken uses
 * chains without a start or an end, and expects one logged error and an empty track whose getters
 * still answer.
 */
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/Log.h"

#include <cmath>
#include <limits>

namespace podium {
namespace {

using testing::BuildTrack;
using testing::ChainLayout;
using testing::CirclePoints;

// Corners of a 10 m square on the ground, in the order of a right-hand lap: +z, +x, -z, then back
// along -x.
const Vector3 P{0.0f, 0.0f, 0.0f};
const Vector3 Q{0.0f, 0.0f, 10.0f};
const Vector3 R{10.0f, 0.0f, 10.0f};
const Vector3 S{10.0f, 0.0f, 0.0f};

void ExpectVec(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class TrackRing : public testing::EngineTest {};

TEST_F(TrackRing, ThreeNodeChainBuildsThreeSegmentsThatWrap) {
    ChainLayout layout;
    layout.Points = {P, Q, R};
    layout.Widths = {8.0f, 14.0f, 10.0f};
    Track* track = BuildTrack(MakeScene(), layout);

    ASSERT_EQ(track->WaypointCount(), 3);
    // The closing side R->P is the square's diagonal, sqrt(10 * 10 + 10 * 10) = 14.14 m, so the
    // ring measures 34.14 m and the average over three segments is 11.38 m.
    const float hyp = std::sqrt(200.0f);
    EXPECT_FLOAT_EQ(track->Length(), 20.0f + hyp);
    EXPECT_FLOAT_EQ(track->AvgDistanceBetweenWaypoints(), (20.0f + hyp) / 3.0f);
    EXPECT_FLOAT_EQ(track->MaxWidth(), 14.0f);

    const TrackSegment s0 = track->GetSegment(0);
    ExpectVec(s0.Start, P, "segment 0 starts at P");
    ExpectVec(s0.Forward, {0, 0, 1}, "P->Q heads +z");
    ExpectVec(s0.Right, {1, 0, 0}, "right of +z is +x");
    EXPECT_FLOAT_EQ(s0.Length, 10.0f);
    const TrackSegment s2 = track->GetSegment(2);
    ExpectVec(s2.Start, R, "last segment starts at R");
    ExpectVec(s2.Forward, glm::normalize(P - R), "and runs back to P");
    EXPECT_FLOAT_EQ(s2.Length, hyp);

    ExpectVec(track->GetSegment(3).Start, track->GetSegment(0).Start, "index 3 wraps to 0");
    ExpectVec(track->GetWaypoint(7), Q, "index 7 wraps to 1");
    EXPECT_FLOAT_EQ(track->GetWidth(4), 14.0f) << "segment widths are the nodes' widths";

    // Distances run from the start of the segment forward to the line, so index 0 gives a whole
    // lap and not 0. At Q, 34.14 - 10 = 24.14 m remain.
    EXPECT_FLOAT_EQ(track->GetDistanceToFinish(0), track->Length());
    EXPECT_FLOAT_EQ(track->GetDistanceToFinish(1), track->Length() - 10.0f);
    EXPECT_FLOAT_EQ(track->GetDistanceToFinish(2), hyp) << "the last segment's own length";
    EXPECT_FLOAT_EQ(track->GetDistanceToFinish(3), track->Length());
}

TEST_F(TrackRing, ReversedChainPutsTheLastNodeFirst) {
    ChainLayout layout;
    layout.Points = {P, Q, R, S};
    layout.Widths = {1.0f, 2.0f, 3.0f, 4.0f};
    // The ring becomes S, R, Q, P: the finish moves to the last node and the lap runs the other
    // way. The width 4 given for S at index 3 is therefore read at index 0.
    layout.Reverse = true;
    Track* track = BuildTrack(MakeScene(), layout);

    ASSERT_EQ(track->WaypointCount(), 4);
    ExpectVec(track->GetWaypoint(0), S, "finish line at S");
    ExpectVec(track->GetWaypoint(1), R, "");
    ExpectVec(track->GetWaypoint(2), Q, "");
    ExpectVec(track->GetWaypoint(3), P, "");
    ExpectVec(track->GetSegment(0).Forward, {0, 0, 1}, "segment 0 runs S->R");
    ExpectVec(track->GetSegment(3).Forward, {1, 0, 0}, "segment 3 runs P->S");
    EXPECT_FLOAT_EQ(track->GetWidth(0), 4.0f) << "widths travel with their nodes";
    EXPECT_FLOAT_EQ(track->GetWidth(3), 1.0f);
}

TEST_F(TrackRing, ChainClosingOntoALaterNodeClosesBackToTheStart) {
    ChainLayout layout;
    layout.Points = {P, Q, R};
    // The walk meets Q again without having returned to P. It ends there and joins the last new
    // node to the first, so P stays in the ring and the link R->Q yields no segment.
    layout.NextOf = {1, 2, 1};  // P -> Q -> R -> Q
    Track* track = BuildTrack(MakeScene(), layout);

    ASSERT_EQ(track->WaypointCount(), 3);
    ExpectVec(track->GetSegment(2).Start, R, "");
    ExpectVec(track->GetSegment(2).Forward, glm::normalize(P - R), "the last segment is R->P, not R->Q");
}

TEST_F(TrackRing, StartNodeMidChainBecomesWaypointZero) {
    ChainLayout layout;
    layout.Points = {P, Q, R, S};
    // Rotates the ring to R, S, P, Q: the driving order is kept, and the nodes before the start
    // come last.
    layout.StartNode = 2;
    Track* track = BuildTrack(MakeScene(), layout);
    ASSERT_EQ(track->WaypointCount(), 4);
    ExpectVec(track->GetWaypoint(0), R, "");
    ExpectVec(track->GetWaypoint(1), S, "");
    ExpectVec(track->GetWaypoint(3), Q, "");
}

TEST_F(TrackRing, CoincidentNodesGiveAZeroSegment) {
    // The second and third nodes lie 5e-6 m apart, too close for a usable direction. Both
    // direction vectors are then zero, so code using a segment cannot count on a unit Forward.
    Track* track = BuildTrack(MakeScene(), {P, Q, Q + Vector3(0, 0, 5e-6f), R});
    const TrackSegment zero = track->GetSegment(1);
    EXPECT_LT(zero.Length, 1e-5f);
    ExpectVec(zero.Forward, {0, 0, 0}, "forward of a zero segment");
    ExpectVec(zero.Right, {0, 0, 0}, "right of a zero segment");
    EXPECT_GT(track->GetSegment(2).Length, 9.0f);
}

TEST_F(TrackRing, RightIsShorterOnASlope) {
    // Over 10 m the climb is 5.77 m, which makes Forward (0, 0.5, 0.866). Right stays level and
    // keeps the length cos 30° = 0.866, so whoever needs a unit sideways direction has to
    // normalise it.
    const float climb = std::tan(30.0f * math::k_Deg2Rad) * 10.0f;
    Track* track = BuildTrack(MakeScene(), {P, Vector3(0, climb, 10), Vector3(10, climb, 10)});
    const TrackSegment s = track->GetSegment(0);
    EXPECT_NEAR(glm::length(s.Right), std::cos(30.0f * math::k_Deg2Rad), 1e-5f);
    EXPECT_FLOAT_EQ(s.Right.y, 0.0f);
    EXPECT_NEAR(glm::length(s.Forward), 1.0f, 1e-6f);
}

TEST_F(TrackRing, WaypointsAreReadOnceAtCreation) {
    ChainLayout layout;
    layout.Points = {P, Q, R};
    Track* track = BuildTrack(MakeScene(), layout);
    track->GetGameObject()->Child(1)->GetTransform().SetPosition({50, 0, 50});
    ExpectVec(track->GetWaypoint(1), Q, "a moved node changes nothing");
}

TEST_F(TrackRing, NegativeIndicesWrapInsteadOfReadingOutside) {
    Track* track = BuildTrack(MakeScene(), {P, Q, R, S});
    // With four waypoints, -1 and -5 both wrap to 3, and -4 wraps to 0. A bare % would leave -1
    // for the first two, because C++ keeps the sign of the dividend.
    ExpectVec(track->GetWaypoint(-1), S, "");
    ExpectVec(track->GetSegment(-5).Start, S, "");
    EXPECT_FLOAT_EQ(track->GetDistanceToFinish(-4), track->Length());
}

// An index of -1 stands for a missing link or a missing start node; Logged is a fragment the error
// message has to contain.
struct BrokenCase {
    const char* Name;
    std::vector<int> NextOf;
    int StartNode;
    const char* Logged;
};

class TrackBroken : public testing::EngineTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(TrackBroken, IsReportedAndStaysEmptyAndHarmless) {
    const BrokenCase& c = GetParam();
    // Has to exist before BuildTrack runs, since the error is logged while the track is being
    // built.
    LogCapture log;
    ChainLayout layout;
    layout.Points = {P, Q, R};
    layout.NextOf = c.NextOf;
    layout.StartNode = c.StartNode;
    layout.Name = "Broken";
    Track* track = BuildTrack(MakeScene(), layout);

    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Broken")) << "names the track";
    EXPECT_TRUE(log.Contains(c.Logged));
    EXPECT_EQ(track->WaypointCount(), 0);
    EXPECT_EQ(track->Length(), 0.0f);
    EXPECT_EQ(track->MaxWidth(), 0.0f);
    EXPECT_EQ(track->AvgDistanceBetweenWaypoints(), 0.0f);
    ExpectVec(track->GetWaypoint(3), {0, 0, 0}, "");
    EXPECT_EQ(track->GetSegment(2).Length, 0.0f);
    EXPECT_EQ(track->GetWidth(1), 0.0f);
    EXPECT_EQ(track->GetDistanceToFinish(0), 0.0f);
    // An empty ring answers 0 and does not hand back the last index of -1 it was given.
    EXPECT_EQ(track->GetNearestSegmentIdx({1, 0, 1}, -1, math::k_MaxFloat), 0);
}

// NoStart has a closed chain but nowhere to begin. OpenEnd begins at node 0 and stops at node 2,
// which the message must name by its path.
INSTANTIATE_TEST_SUITE_P(Chains, TrackBroken,
                         ::testing::Values(BrokenCase{"NoStart", {1, 2, 0}, -1, "StartWaypoint"},
                                           BrokenCase{"OpenEnd", {1, 2, -1}, 0, "Broken/WP 2"}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace podium
