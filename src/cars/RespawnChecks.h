#pragma once
// The decisions behind putting a car back on the road, on plain values: the check loop's three
// timers (off the road, on its side, stuck against something), the reverse watch and the series of
// scenery hits that give an opponent away as wedged, and where on a segment the car reappears.
// CarRespawnController feeds them from its car and acts on their answers.
#include "platform/core/Math.h"
#include "track/TrackSegment.h"

#include <cstdint>
#include <limits>

namespace podium {

// The timers of the check loop. A condition must hold on every sample for its full time: the loop
// samples every frame while any condition holds and only every 2 s while all is well. A car turned
// past 60 degrees with no wheel on the ground counts whatever its speed: one sliding on its roof
// cannot race, however fast it still goes.
class RespawnChecks {
public:
    static constexpr float k_CheckIntervalSeconds = 2.0f;
    static constexpr float k_OutOfBoundsSeconds = 3.0f;
    static constexpr float k_UpsideDownSeconds = 1.5f;
    static constexpr float k_StuckSeconds = 1.5f;
    static constexpr float k_FarOffTrackMetres = 100.0f;  // respawned at once, however fast
    static constexpr float k_SlowKph = 5.0f;
    static constexpr float k_OpponentMinSpeedKph = 10.0f;

    struct Reading {
        float LateralPosition = 0.0f;  // metres from the centre line
        float RollDegrees = 0.0f;      // 0..360 about the car's forward axis
        float SpeedKph = 0.0f;
        float GasInput = 0.0f;
        int32_t WheelsOnGround = 0;
    };

    struct Verdict {
        bool Respawn = false;
        bool WatchClosely = false;  // a condition holds: sample again next frame, not in 2 s
    };

    // Half the widest road plus 4 m; opponents count as out of bounds only at or below 10 km/h,
    // the player's car only when standing.
    RespawnChecks(float trackMaxWidth, bool isAI);
    void SetIsAI(bool isAI);

    Verdict Check(const Reading& reading, float dt);

    float MaxLateralDistance() const { return m_MaxLateralDistance; }
    float MinSpeedKph() const { return m_MinSpeedKph; }

private:
    float m_OutOfBoundsTime = 0.0f;
    float m_UpsideDownTime = 0.0f;
    float m_StuckTime = 0.0f;
    float m_MaxLateralDistance = 0.0f;
    float m_MinSpeedKph = 0.0f;
};

// An opponent whose driver backs up twice within 10 s has not got itself free: it is respawned on
// the second entry into reverse.
class ReverseWatch {
public:
    static constexpr float k_WindowSeconds = 10.0f;

    // Once per frame; true when the car has just entered reverse for the second time in the window.
    bool Update(bool inReverse, float gameTime);

private:
    float m_LastReverseTime = math::k_LowestFloat;  // the first entry never counts as a second
    bool m_WasInReverse = false;
};

// Bumping into scenery over and over beyond the road's edge: six qualifying hits, each within
// 0.5 s of the collision before, after an opening one. Hits with other cars keep a series going
// without counting.
class CollisionSeries {
public:
    static constexpr float k_GapSeconds = 0.5f;
    static constexpr int32_t k_HitsBeforeRespawn = 5;  // respawn once the count exceeds this

    // True when the series calls for a respawn; the count then starts again.
    bool OnCollision(float gameTime, bool otherHasBody, float lateralPosition, float trackWidth);

    int32_t Count() const { return m_CollisionsInRowCount; }

private:
    int32_t m_CollisionsInRowCount = 0;
    float m_LastCollisionTime = math::k_LowestFloat;
};

// An opponent that makes no headway for 10 s of racing has lost the road in a way the other
// checks miss: facing backwards and scraping along a barrier at walking pace, say. Progress is
// the best running segment index reached; time only counts while the car may drive.
class ProgressWatch {
public:
    static constexpr float k_NoProgressSeconds = 10.0f;

    // Once per frame; true when the car should be put back. Restarts the wait when it says so.
    bool Update(int32_t segmentIdx, bool canDrive, float gameTime);

private:
    int32_t m_BestSegmentIdx = std::numeric_limits<int32_t>::min();
    float m_LastProgressTime = 0.0f;
};

// Counts a car's flips: each time it turns past 60 degrees from upright (on its side, its roof or
// its nose), counted once until it is back within 30 degrees, however long it lies there.
class FlipWatch {
public:
    static constexpr float k_FlippedDegrees = 60.0f;
    static constexpr float k_UprightAgainDegrees = 30.0f;

    // Once per frame with the car's up direction's height (1 upright, -1 on its roof).
    void Update(float upY);
    int32_t Count() const { return m_Count; }

private:
    int32_t m_Count = 0;
    bool m_Flipped = false;
};

// Where a respawned car is put: upright over the start of its segment, looking along it, 2 m right
// of the centre line and 3 m up so that it drops onto its wheels.
struct RespawnPose {
    Vector3 Position{0.0f};
    Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
RespawnPose RespawnPoseOn(const TrackSegment& segment);

} // namespace podium
