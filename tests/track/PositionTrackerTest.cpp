/*
 * Drives cars over tracks built in code and checks what PositionTracker makes of their positions:
 * running segment index, laps, finish, wrong-way warning, place within the segment and choice of
 * track. Cars are teleported rather than simulated, so a test sets a position, runs a frame and
 * then reads the tracker. The running index goes on growing from ring to ring, which is why many
 * checks compare it with multiples of the waypoint count n or reduce it modulo n. The derived
 * fixtures add parameters or language data to the same scene and helpers.
 */
#include "support/EngineFixture.h"
#include "track/PositionTrackerPath.h"
#include "track/TrackBuilder.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Paths.h"
#include "platform/ui/Text.h"
#include "track/PositionTracker.h"
#include "ui/race/WrongWayMessage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace podium {

// Records what its tracker holds when the first-frame calls run: it is added after the tracker,
// so it starts after it and before the tracker's first update.
class TrackerStartProbe : public Component {
    PODIUM_COMPONENT(TrackerStartProbe)
public:
    template <class V> void VisitFields(V&) {}
    void OnStart() override { SeenAtStart = GetComponent<PositionTracker>()->CurrentSegmentIdx(); }
    // Starts at a value no segment index takes here, so a start call that never ran cannot pass
    // for a result.
    int32_t SeenAtStart = -100;
};
PODIUM_REGISTER_COMPONENT(TrackerStartProbe)

namespace {

using testing::PointAlongRing;

class PositionTrackerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Scene = &MakeScene();
    }

    // 20 waypoints on a circle of 100 m: segments of about 31 m.
    Track* Circle(float radius = 100.0f) { return testing::BuildTrack(*m_Scene, testing::CirclePoints(20, radius)); }

    // The car is put in place before the tracker is added and before any frame runs, so the
    // tracker's first search already sees the wanted position.
    PositionTracker* SpawnCar(const Vector3& at, int32_t laps = 2) {
        GameObject* car = m_Scene->CreateObject("Car");
        car->GetTransform().SetPosition(at);
        PositionTracker* tracker = car->AddComponent<PositionTracker>();
        tracker->SetTargetLapCount(laps);
        return tracker;
    }

    // The race's message label with the HUD's wrong-way warning on it.
    Text* MakeLabel() {
        GameObject* message = m_Scene->CreateObject("Message");
        message->AddComponent<WrongWayMessage>();
        return message->AddComponent<Text>();
    }
    // Finds the warning through the label's own object, so it works only with a label from
    // MakeLabel.
    static void ShowWarnings(Text* label, PositionTracker* car) { label->GetComponent<WrongWayMessage>()->Watch(*car); }

    static void MoveTo(PositionTracker* car, const Vector3& to) { car->GetTransform().SetPosition(to); }

    // One frame per step, the car moved along the ring's centre line from `from` to `to` metres.
    template <class F>
    static void Drive(PositionTracker* car, const Track& track, float from, float to, float step, F&& afterFrame) {
        // The sign lets one loop condition serve both directions. Going from 10 to -40 in steps of
        // 2.5, `direction * (to - d)` falls from 50 to 0, which gives 21 frames with both ends
        // included.
        const float direction = to >= from ? 1.0f : -1.0f;
        for (float d = from; direction * (to - d) >= 0.0f; d += direction * step) {
            MoveTo(car, PointAlongRing(track, d));
            Frames(1);
            afterFrame();
        }
    }
    static void Drive(PositionTracker* car, const Track& track, float from, float to, float step = 2.5f) {
        Drive(car, track, from, to, step, [] {});
    }

    Scene* m_Scene = nullptr;
};

TEST_F(PositionTrackerTest, CarOnTheGridIsOneSegmentLowAtItsFirstFrameAndCorrectedByItsFirstUpdate) {
    Track* track = Circle();
    const int32_t n = track->WaypointCount();
    // Segments are about 31 m long, so 5 m behind the line is on the last one, n - 1 = 19. The
    // probe sees 18 at the start, and the first update puts it right.
    PositionTracker* car = SpawnCar(PointAlongRing(*track, -5.0f));
    auto* probe = car->GetGameObject()->AddComponent<TrackerStartProbe>();

    Frames(1);
    EXPECT_EQ(probe->SeenAtStart, n - 2) << "the whole-ring search reports waypoint 0 as -1";
    EXPECT_EQ(car->CurrentSegmentIdx(), n - 1);
    EXPECT_EQ(car->Lap(), 0);

    Drive(car, *track, -5.0f, 3.0f);
    EXPECT_EQ(car->CurrentSegmentIdx(), n) << "crossing the line at the start";
    // Index n begins lap 0, not lap 1: a car starts behind the line, and reaching the line for the
    // first time completes nothing.
    EXPECT_EQ(car->Lap(), 0);
}

TEST_F(PositionTrackerTest, LapsCompleteAtEachFurtherRingAndEachCarsLastLapIsAnnouncedOnceBeforeItFinishes) {
    Track* track = Circle();
    const int32_t n = track->WaypointCount();
    PositionTracker* twoLaps = SpawnCar(PointAlongRing(*track, -5.0f), 2);
    // Runs beside the other car, 3 m to the left, so both cross the line on the same frames and
    // differ only in their lap target.
    PositionTracker* oneLap = SpawnCar(PointAlongRing(*track, -5.0f, -3.0f), 1);

    // Copies the car's state at the moment of the call. Reading it after the drive would show the
    // later laps and a finished race.
    struct Raised {
        PositionTracker* Car;
        int32_t Lap;
        bool FinishedWhileRaised;
    };
    // Declared before the connection, whose callback holds a reference to it, so it is destroyed
    // after the connection.
    std::vector<Raised> raised;
    ScopedConnection connection = PositionTracker::CarFinishedRace.Subscribe(
        [&](PositionTracker& car) { raised.push_back({&car, car.Lap(), car.FinishedRace()}); });

    std::vector<int32_t> lapsCompletedAt;  // running index on the frame each lap was counted
    int32_t lastLap = 0;
    Frames(1);
    // The drive passes the line four times, at 0, 1, 2 and 3 ring lengths. The first pass counts
    // no lap, so three are expected, at indices 40, 60 and 80.
    for (float d = -5.0f; d < 3.0f * track->Length() + 10.0f; d += 2.5f) {
        MoveTo(twoLaps, PointAlongRing(*track, d));
        MoveTo(oneLap, PointAlongRing(*track, d, -3.0f));
        Frames(1);
        if (twoLaps->Lap() != lastLap) {
            lapsCompletedAt.push_back(twoLaps->CurrentSegmentIdx());
            lastLap = twoLaps->Lap();
        }
        EXPECT_EQ(twoLaps->FinishedRace(), twoLaps->Lap() >= 2) << "at " << d << " m";
        EXPECT_EQ(oneLap->FinishedRace(), oneLap->Lap() >= 1) << "at " << d << " m";
    }

    EXPECT_EQ(lapsCompletedAt, (std::vector<int32_t>{2 * n, 3 * n, 4 * n})) << "laps go on counting after the finish";
    ASSERT_EQ(raised.size(), 2u);
    // The one-lap car ends its last lap at index 40 and the two-lap car at index 60, so the calls
    // come in that order. Both go on to a third lap without raising another.
    EXPECT_EQ(raised[0].Car, oneLap);
    EXPECT_EQ(raised[0].Lap, 1);
    EXPECT_FALSE(raised[0].FinishedWhileRaised);
    EXPECT_EQ(raised[1].Car, twoLaps);
    EXPECT_EQ(raised[1].Lap, 2);
    EXPECT_FALSE(raised[1].FinishedWhileRaised);
    EXPECT_EQ(oneLap->Lap(), 3);
}

TEST_F(PositionTrackerTest, BackingOverTheLineAndCrossingItAgainCountsNoLapTwice) {
    Track* track = Circle();
    const int32_t n = track->WaypointCount();
    const float length = track->Length();
    PositionTracker* car = SpawnCar(PointAlongRing(*track, -5.0f), 2);
    Frames(1);

    // Back and forth over the start line before the first lap.
    Drive(car, *track, -5.0f, 10.0f);
    // At 40 m behind the line the car is past the whole last segment and on segment 18, so the
    // index has to step down twice before it climbs again.
    Drive(car, *track, 10.0f, -40.0f);
    EXPECT_LT(car->CurrentSegmentIdx(), n);
    Drive(car, *track, -40.0f, 10.0f);
    EXPECT_EQ(car->Lap(), 0);

    Drive(car, *track, 10.0f, length + 10.0f);
    ASSERT_EQ(car->Lap(), 1);
    int32_t lowest = car->CurrentSegmentIdx();
    // Stops 25 m behind the line, still within the last segment, so the lowest index expected is 2
    // * 20 - 1 = 39. The callback keeps the minimum over all frames, not just the final value.
    Drive(car, *track, length + 10.0f, length - 25.0f, 2.5f, [&] { lowest = std::min(lowest, car->CurrentSegmentIdx()); });
    EXPECT_EQ(lowest, 2 * n - 1) << "the running index drops back below the line";
    Drive(car, *track, length - 25.0f, length + 10.0f);
    EXPECT_EQ(car->CurrentSegmentIdx(), 2 * n);
    EXPECT_EQ(car->Lap(), 1);

    // The second lap must come from a full further ring; the extra crossing above must not have
    // used it up.
    Drive(car, *track, length + 10.0f, 2.0f * length + 5.0f);
    EXPECT_EQ(car->Lap(), 2);
    EXPECT_TRUE(car->FinishedRace());
}

TEST_F(PositionTrackerTest, ACarWithoutATrackRemovesItsTracker) {
    GameObject* car = m_Scene->CreateObject("Car");
    car->AddComponent<PositionTracker>();
    Frames(1);
    // Looked up afresh after the frame instead of through a kept pointer, because the tracker is
    // expected to be gone by then.
    EXPECT_EQ(car->GetComponent<PositionTracker>(), nullptr);
}

// ---- wrong way ----

struct WrongWayCase {
    const char* Name;
    bool PlayerFromCreation;  // false: an opponent made the player's car only after its first update
    bool Opponent;            // never the player
    bool ForwardFirst;        // one forward segment change before backing up
    // Counts from 1. The warning is expected at this change and stays up for the backward changes
    // that follow.
    int ShownAtBackwardChange;  // 0: never
};

class PositionTrackerWrongWay : public PositionTrackerTest, public ::testing::WithParamInterface<WrongWayCase> {
protected:
    void SetUp() override {
        PositionTrackerTest::SetUp();
        // The folder has to be set before the manager is reset, so that language data loaded from
        // then on comes from the source tree. TearDown undoes both, so neither the folder nor a
        // loaded language reaches the next test.
        Paths::SetAssetsDir(PODIUM_SOURCE_ASSETS);
        LocalizationManager::ResetInstance();
    }
    void TearDown() override {
        LocalizationManager::ResetInstance();
        Paths::SetAssetsDir(m_PreviousAssets);
        PositionTrackerTest::TearDown();
    }

private:
    std::string m_PreviousAssets = Paths::AssetsDir();
};

TEST_P(PositionTrackerWrongWay, WarningFollowsTheBackwardSegmentChanges) {
    const WrongWayCase& c = GetParam();
    Track* track = Circle();
    const float segment = track->GetSegment(0).Length;
    // Starts 40% into segment 10. All segments of the circle are equally long, so each move by one
    // length changes the index by exactly one, and six moves back end on segment 4 or 5, well
    // clear of the start line.
    float at = 10.4f * segment;
    PositionTracker* car = SpawnCar(PointAlongRing(*track, at));
    Text* label = MakeLabel();
    auto makePlayer = [&] {
        car->SetIsPlayer(true);
        ShowWarnings(label, car);
    };
    // The opponent is watched too but never made the player, so its case shows that watching alone
    // brings up no warning.
    if (c.Opponent) ShowWarnings(label, car);
    else if (c.PlayerFromCreation) makePlayer();
    Frames(1);
    ASSERT_EQ(car->CurrentSegmentIdx(), 10);
    // Made the player only now, so the forward correction in the first update happened while the
    // car was not yet the player.
    if (!c.Opponent && !c.PlayerFromCreation) makePlayer();

    if (c.ForwardFirst) {
        // Any other text would do: it shows that a forward change empties the label even when no
        // warning is on it.
        label->Value = "GO!";
        at += segment;
        MoveTo(car, PointAlongRing(*track, at));
        Frames(1);
        ASSERT_EQ(car->CurrentSegmentIdx(), 11);
        EXPECT_EQ(label->Value, c.Opponent ? "GO!" : "") << "the player's forward change clears whatever it shows";
    }
    // An opponent's tracker never writes the label.
    const std::string quiet = c.Opponent ? label->Value : "";

    for (int change = 1; change <= 6; ++change) {
        at -= segment;
        MoveTo(car, PointAlongRing(*track, at));
        Frames(1);
        // The test for 0 is needed because `change >= 0` would hold at once and expect a warning
        // in the case that must never show one.
        const bool shown = c.ShownAtBackwardChange != 0 && change >= c.ShownAtBackwardChange;
        EXPECT_EQ(label->Value, shown ? "WRONG WAY!" : quiet) << "backward change " << change;
    }
    // A single forward change is enough to clear the warning, even after six backward ones.
    const int32_t before = car->CurrentSegmentIdx();
    at += segment;
    MoveTo(car, PointAlongRing(*track, at));
    Frames(1);
    ASSERT_EQ(car->CurrentSegmentIdx(), before + 1);
    EXPECT_EQ(label->Value, quiet);
}

// The threshold is four backward changes once the player has made a forward one, whether driven or
// from the first update's correction. Without any forward change as the player it takes one more,
// hence 5.
INSTANTIATE_TEST_SUITE_P(Cases, PositionTrackerWrongWay,
                         ::testing::Values(WrongWayCase{"AfterAForwardChange", true, false, true, 4},
                                           // The first update's correction is itself a forward change.
                                           WrongWayCase{"PlayerFromCreation", true, false, false, 4},
                                           WrongWayCase{"NoForwardChangeSinceCreation", false, false, false, 5},
                                           WrongWayCase{"Opponent", false, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Uses the fixture for its language setup only. It runs without a parameter, so it must not call
// GetParam.
TEST_F(PositionTrackerWrongWay, WarningIsTheCurrentLanguagesTextInUpperCase) {
    LocalizationManager::Instance().Load("cs");
    Track* track = Circle();
    const float segment = track->GetSegment(0).Length;
    PositionTracker* car = SpawnCar(PointAlongRing(*track, 10.4f * segment));
    Text* label = MakeLabel();
    car->SetIsPlayer(true);
    ShowWarnings(label, car);
    Frames(1);
    // Four changes are just enough: the car is the player from creation, the same situation as the
    // PlayerFromCreation case.
    for (int change = 1; change <= 4; ++change) {
        MoveTo(car, PointAlongRing(*track, (10.4f - change) * segment));
        Frames(1);
    }
    // Includes accented letters, which a conversion limited to ASCII would leave in lower case.
    EXPECT_EQ(label->Value, "ŠPATNÝ SMĚR!");
}

// ---- where the car is within its segment ----

struct InSegmentCase {
    const char* Name;
    bool Slope;         // segment 0 climbs at 30 degrees
    Vector3 Offset;     // from the point 40 m into segment 0: x right, y up
    float Lateral;
    float Along;        // < 0: not checked
};

class PositionTrackerInSegment : public PositionTrackerTest, public ::testing::WithParamInterface<InSegmentCase> {};

// A square of 100 m sides, the car 40 m into its first side, or the same with its first side climbing at 30 degrees, both heading +z
// from the origin first, so +x is to the right.
std::vector<Vector3> SquarePoints(bool slope) {
    if (!slope) return {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
    // The first side stays 100 m long when tilted: it rises 50 m over a level run of 86.6 m. The
    // second side then runs level at 50 m, and the third comes back down.
    const float rise = 100.0f * std::sin(30.0f * math::k_Deg2Rad);
    const float run = 100.0f * std::cos(30.0f * math::k_Deg2Rad);
    return {{0, 0, 0}, {0, rise, run}, {100, rise, run}, {100, 0, 0}};
}

TEST_P(PositionTrackerInSegment, LateralPositionAndDistanceAlong) {
    const InSegmentCase& c = GetParam();
    Track* track = testing::BuildTrack(*m_Scene, SquarePoints(c.Slope));
    const TrackSegment s = track->GetSegment(0);
    PositionTracker* car = SpawnCar(s.Start + s.Forward * 40.0f + c.Offset);
    Frames(1);
    // Only the place in the ring matters here, not which ring the running index is in, so the
    // index is reduced first.
    ASSERT_EQ(car->CurrentSegmentIdx() % track->WaypointCount(), 0);
    EXPECT_NEAR(car->GetLateralPosition(), c.Lateral, 1e-4f);
    if (c.Along >= 0.0f) {
        EXPECT_NEAR(car->GetDistanceAlongSegment(), c.Along, 1e-4f);
    }
}

// On the slope, 40 m along is 40 * cos(30 degrees) = 34.64 m on the level, and the part of that
// along the climbing Forward is 34.64 * cos(30 degrees) = 30 m. The 1.5 m of height in two of the
// cases changes neither value.
INSTANTIATE_TEST_SUITE_P(Cases, PositionTrackerInSegment,
                         ::testing::Values(InSegmentCase{"OnTheCentreLine", false, {0, 0, 0}, 0.0f, 40.0f},
                                           InSegmentCase{"TwoMetresRight", false, {2, 0, 0}, 2.0f, 40.0f},
                                           InSegmentCase{"LeftAndAboveTheRoad", false, {-3, 1.5f, 0}, -3.0f, 40.0f},
                                           // Right is shorter on a climb; the value is still metres. Both
                                           // values are measured in the segment start's level plane.
                                           InSegmentCase{"TwoMetresRightOnASlope", true, {2, 0, 0}, 2.0f, 30.0f},
                                           InSegmentCase{"LeftAndAboveASlope", true, {-4.5f, 1.5f, 0}, -4.5f, 30.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PositionTrackerTest, InSegmentValuesAreTakenAtTheFirstRequestAfterAnUpdateAndHeldUntilTheNext) {
    testing::ChainLayout layout;
    layout.Points = SquarePoints(false);
    layout.Widths = {8.0f, 14.0f, 10.0f, 12.0f};
    testing::BuildTrack(*m_Scene, layout);
    // Segment 1 runs along +x at z = 100, so its right is -z: z = 102 is 2 m left, and z = 95
    // further down is 5 m right.
    PositionTracker* car = SpawnCar({30, 0, 102});  // segment 1, 30 m along, 2 m left
    Frames(1);
    ASSERT_EQ(car->CurrentSegmentIdx(), 1);

    // Moved after the update: the first request reads where the car is now, 1 m behind the
    // segment's start, which counts as 1 m along.
    MoveTo(car, {-1, 0, 103});
    EXPECT_NEAR(car->GetDistanceAlongSegment(), 1.0f, 1e-4f);
    EXPECT_NEAR(car->GetLateralPosition(), -3.0f, 1e-4f);
    MoveTo(car, {40, 0, 95});
    EXPECT_NEAR(car->GetDistanceAlongSegment(), 1.0f, 1e-4f) << "held until the next update";
    EXPECT_NEAR(car->GetLateralPosition(), -3.0f, 1e-4f);
    // Three sides of 100 m lie between the start of segment 1 and waypoint 0. The target of two
    // laps adds nothing, so the value is the distance to the line on this ring. It uses the held 1
    // m, not the car's new place.
    EXPECT_NEAR(car->GetDistanceToFinish(), 300.0f - 1.0f, 1e-3f);

    Frames(1);
    EXPECT_NEAR(car->GetDistanceAlongSegment(), 40.0f, 1e-4f);
    EXPECT_NEAR(car->GetLateralPosition(), 5.0f, 1e-4f);
    EXPECT_NEAR(car->GetDistanceToFinish(), 300.0f - 40.0f, 1e-3f);
    // Width of waypoint 1, where the current segment starts.
    EXPECT_FLOAT_EQ(car->GetCurrentTrackWidth(), 14.0f);
}

// ---- several tracks ----

struct SwitchCase {
    const char* Name;
    bool Player;
};

class PositionTrackerTracks : public PositionTrackerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PositionTrackerTracks, OnlyThePlayerFollowsTheLineItDrives) {
    // Two lines over one circuit: the outer one leaves the inner circle by 40 m at waypoints 5 to 9.
    Track* inner = Circle();
    testing::ChainLayout outerSpec;
    outerSpec.Points = testing::CirclePoints(20, 100.0f);
    // The points are measured from the origin, so scaling by 1.4 moves them straight outwards from
    // 100 m to 140 m. The number of waypoints stays 20, so an index means the same stretch on both
    // lines.
    for (int i = 5; i <= 9; ++i) outerSpec.Points[static_cast<size_t>(i)] *= 1.4f;
    outerSpec.Name = "Outer";
    Track* outer = testing::BuildTrack(*m_Scene, outerSpec);
    const int32_t n = inner->WaypointCount();

    PositionTracker* car = SpawnCar(PointAlongRing(*inner, -5.0f), 2);
    car->SetIsPlayer(GetParam().Player);
    Frames(1);
    Track* const drawn = car->CurrentTrack();
    // Either line is accepted as the first one. The opponent is then expected to keep whichever it
    // got.
    ASSERT_TRUE(drawn == inner || drawn == outer);

    // First lap on the outer line, second on the inner one; each tested in the middle of the
    // stretch where the lines part.
    struct Leg {
        Track* Line;
        float From;
        float To;
    };
    // The lines share waypoint 0, so the end of the outer leg and the start of the inner leg are
    // the same place and the car does not jump between them.
    const Leg legs[] = {{outer, -5.0f, outer->Length()}, {inner, 0.0f, inner->Length() + 10.0f}};
    int32_t previous = car->CurrentSegmentIdx();
    for (const Leg& leg : legs) {
        Drive(car, *leg.Line, leg.From, leg.To, 2.5f, [&] {
            EXPECT_GE(car->CurrentSegmentIdx(), previous) << "never loses ground driving forward";
            previous = car->CurrentSegmentIdx();
            const int32_t segment = car->CurrentSegmentIdx() % n;
            // Segments 6 and 7 have both ends among the moved waypoints 5 to 9, away from the
            // stretches where the lines part and meet again.
            if (segment == 6 || segment == 7) {
                EXPECT_EQ(car->CurrentTrack(), GetParam().Player ? leg.Line : drawn) << "on segment " << segment;
            }
        });
    }
    EXPECT_EQ(car->Lap(), 2);
    // Holds for the opponent as well: its index and laps keep up even while it drives 40 m away
    // from the line it is tracked on.
    EXPECT_EQ(car->CurrentSegmentIdx(), 3 * n);
    EXPECT_TRUE(car->FinishedRace());
}

TEST_F(PositionTrackerTest, ThePlayerKeepsTheLineItIsOnWhileWithinTheWidestRoad) {
    Track* inner = Circle();
    testing::ChainLayout outerSpec;
    outerSpec.Points = testing::CirclePoints(20, 100.0f);
    outerSpec.Widths.assign(20, 12.0f);
    for (int i = 5; i <= 9; ++i) {
        outerSpec.Points[static_cast<size_t>(i)] *= 1.4f;
        outerSpec.Widths[static_cast<size_t>(i)] = 30.0f;
    }
    outerSpec.Name = "Outer";
    Track* outer = testing::BuildTrack(*m_Scene, outerSpec);

    // Sideways moves across the circuit 6.3 segments round, where the lines run 40 m apart.
    const float angle = 2.0f * math::k_Pi * 6.3f / 20.0f;
    // Puts x on the sine and z on the cosine, as CirclePoints does, so the angle counts from
    // waypoint 0 in the direction of travel.
    auto across = [&](float radius) { return Vector3(radius * std::sin(angle), 0.0f, radius * std::cos(angle)); };
    PositionTracker* car = SpawnCar(across(100.0f));
    car->SetIsPlayer(true);
    Frames(1);
    const int32_t idx = car->CurrentSegmentIdx();
    ASSERT_EQ(idx, 6);

    struct Step {
        float Radius;
        Track* Expected;
        const char* Why;
    };
    // The order matters, because each result depends on the line held before it. At radius 125 the
    // car is about 26 m from the inner line and 14 m from the outer, yet stays on the inner. At
    // 135 the inner is 36 m away and is given up. At 115 the inner is nearer again, but the outer,
    // about 24 m away, is kept.
    const Step steps[] = {
        {60.0f, inner, "well inside: the inner line"},
        {125.0f, inner, "within 30 m of the inner line, kept though an outer waypoint is nearer"},
        {135.0f, outer, "beyond the widest road of the inner line: the nearer waypoint wins"},
        {115.0f, outer, "the outer line is examined first now and kept in its turn"},
        {60.0f, inner, "well inside again"},
    };
    for (const Step& step : steps) {
        MoveTo(car, across(step.Radius));
        Frames(1);
        EXPECT_EQ(car->CurrentTrack(), step.Expected) << step.Why;
        EXPECT_EQ(car->CurrentSegmentIdx(), idx) << "the lines share their indices";
    }
    // Moving across the circuit and changing lines must not look like progress round it.
    EXPECT_EQ(car->Lap(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionTrackerTracks,
                         ::testing::Values(SwitchCase{"Player", true}, SwitchCase{"Opponent", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace podium
