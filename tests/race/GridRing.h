#pragma once
#include "platform/core/Math.h"

#include <vector>

namespace podium::testing {

// A closed ring whose last `behind` segments run straight along +z into waypoint 0 at the origin,
// `spacing` metres each: the straight before the finish line of a grid test.
inline std::vector<Vector3> StraightFinishRing(int behind = 12, float spacing = 6.0f) {
    std::vector<Vector3> points;
    points.push_back({0, 0, 0});
    for (int i = 1; i <= 4; ++i) points.push_back({0, 0, spacing * i});
    const float top = spacing * 4;
    const float bottom = -spacing * behind;
    // Back down on a parallel line far to the side, then across to the start of the straight.
    points.push_back({200, 0, top});
    points.push_back({200, 0, bottom});
    for (int i = behind; i >= 1; --i) points.push_back({0, 0, -spacing * i});
    return points;
}

} // namespace podium::testing
