/*
 * Turns readings of a car into respawn answers by keeping a little state between calls: timers,
 * the time of the last event, the best segment reached. The watches share nothing with each other
 * and have no clock of their own, so the caller's times must not run backwards. RespawnPoseOn
 * keeps no state and works from the segment alone.
 */
#include "cars/RespawnChecks.h"

#include <algorithm>
#include <cmath>

namespace podium {

RespawnChecks::RespawnChecks(float trackMaxWidth, bool isAI)
    : m_MaxLateralDistance(trackMaxWidth * 0.5f + 4.0f) {
    SetIsAI(isAI);
}

void RespawnChecks::SetIsAI(bool isAI) { m_MinSpeedKph = isAI ? k_OpponentMinSpeedKph : 0.0f; }

RespawnChecks::Verdict RespawnChecks::Check(const Reading& r, float dt) {
    constexpr float k_TiltedFromDegrees = 60.0f;
    constexpr float k_TiltedToDegrees = 300.0f;
    constexpr float k_StuckGas = 0.8f;
    // Roll wraps at 360, so upright lies at both ends of the range: 90 and 270 count as tilted,
    // 350 is only 10 degrees over and does not.
    const bool tilted = r.RollDegrees > k_TiltedFromDegrees && r.RollDegrees < k_TiltedToDegrees && r.WheelsOnGround == 0;
    const bool stuck = r.GasInput > k_StuckGas && r.SpeedKph < k_SlowKph;
    const bool offTrack = std::fabs(r.LateralPosition) > m_MaxLateralDistance;
    // One sample without the condition puts its timer back to zero, so separate short spells never
    // add up.
    m_StuckTime = stuck ? m_StuckTime + dt : 0.0f;
    m_UpsideDownTime = tilted ? m_UpsideDownTime + dt : 0.0f;
    m_OutOfBoundsTime = offTrack ? m_OutOfBoundsTime + dt : 0.0f;

    Verdict verdict;
    // The off-road timer runs at any speed, but speed is tested only now: an opponent off the road
    // for 4 s at 50 km/h is left alone until a sample finds it at 10 km/h or less.
    verdict.Respawn = (r.SpeedKph <= m_MinSpeedKph && m_OutOfBoundsTime > k_OutOfBoundsSeconds) ||
                      m_UpsideDownTime > k_UpsideDownSeconds || std::fabs(r.LateralPosition) > k_FarOffTrackMetres ||
                      m_StuckTime > k_StuckSeconds;
    if (verdict.Respawn) m_OutOfBoundsTime = m_UpsideDownTime = m_StuckTime = 0.0f;
    verdict.WatchClosely = offTrack || tilted || stuck;
    return verdict;
}

bool ReverseWatch::Update(bool inReverse, float gameTime) {
    bool secondEntry = false;
    if (inReverse && !m_WasInReverse) {
        // Measured from the latest entry, whatever its answer, so a third entry within 10 s of the
        // second is true as well.
        secondEntry = gameTime < m_LastReverseTime + k_WindowSeconds;
        m_LastReverseTime = gameTime;
    }
    m_WasInReverse = inReverse;
    return secondEntry;
}

bool CollisionSeries::OnCollision(float gameTime, bool otherHasBody, float lateralPosition, float trackWidth) {
    if (gameTime < m_LastCollisionTime + k_GapSeconds) {
        if (!otherHasBody && std::fabs(lateralPosition) > trackWidth * 0.5f) ++m_CollisionsInRowCount;
    } else {
        m_CollisionsInRowCount = 0;
    }
    m_LastCollisionTime = gameTime;
    // The opening hit leaves the count at 0: with scenery hits off the road every 0.4 s from 0.0,
    // the one at 2.4 s makes it 6 and answers true.
    if (m_CollisionsInRowCount > k_HitsBeforeRespawn) {
        m_CollisionsInRowCount = 0;
        return true;
    }
    return false;
}

bool ProgressWatch::Update(int32_t segmentIdx, bool canDrive, float gameTime) {
    if (!canDrive || segmentIdx > m_BestSegmentIdx) {
        m_BestSegmentIdx = std::max(m_BestSegmentIdx, segmentIdx);
        m_LastProgressTime = gameTime;
        return false;
    }
    if (gameTime - m_LastProgressTime < k_NoProgressSeconds) return false;
    // Only the wait restarts. The best index stays, so a car put back further behind must pass its
    // old best within 10 s or this answers true again.
    m_LastProgressTime = gameTime;
    return true;
}

void FlipWatch::Update(float upY) {
    static const float s_FlippedUpY = std::cos(k_FlippedDegrees * math::k_Deg2Rad);
    static const float s_UprightUpY = std::cos(k_UprightAgainDegrees * math::k_Deg2Rad);
    // The cosine falls as the tilt grows: below 0.5 is a flip, above about 0.87 is upright, and
    // between them the state stays as it was.
    if (!m_Flipped && upY < s_FlippedUpY) {
        m_Flipped = true;
        ++m_Count;
    } else if (m_Flipped && upY > s_UprightUpY) {
        m_Flipped = false;
    }
}

RespawnPose RespawnPoseOn(const TrackSegment& segment) {
    // Forward x Right is up in this left-handed frame (as glm's cross computes it).
    const Vector3 up = glm::cross(segment.Forward, segment.Right);
    RespawnPose pose;
    pose.Rotation = math::LookRotation(segment.Forward, up);
    pose.Position = segment.Start + Vector3(0.0f, 3.0f, 0.0f) + segment.Right * 2.0f;
    return pose;
}

} // namespace podium
