#pragma once
#include "platform/core/Math.h"

namespace podium {

// The straight piece of a ring from one waypoint to the next, precomputed by the track.
struct TrackSegment {
    Vector3 Start{0.0f};    // position of the waypoint the segment starts at
    // Horizontal, to the right of travel: (Forward.z, 0, -Forward.x). Deliberately not normalized:
    // its length is the horizontal share of Forward, 1 on level road and cos(slope) on a climb.
    Vector3 Right{0.0f};
    Vector3 Forward{0.0f};  // unit vector towards the next waypoint; zero for coincident waypoints
    float Length = 0.0f;    // metres
};

} // namespace podium
