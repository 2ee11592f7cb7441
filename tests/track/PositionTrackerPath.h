#pragma once
// Points on a built ring for driving a car object around it in tests: the centre line measured
// from waypoint 0 forward (negative distances lie behind the line), shifted sideways.
#include "platform/core/Math.h"
#include "track/Track.h"

#include <cmath>

namespace podium::testing {

inline Vector3 PointAlongRing(const Track& track, float distance, float lateral = 0.0f) {
    const float length = track.Length();
    float along = std::fmod(distance, length);
    if (along < 0.0f) along += length;
    int32_t idx = 0;
    TrackSegment s = track.GetSegment(0);
    while (along > s.Length && idx < track.WaypointCount() - 1) {
        along -= s.Length;
        s = track.GetSegment(++idx);
    }
    return s.Start + s.Forward * along + math::Normalized(s.Right) * lateral;
}

} // namespace podium::testing
