#pragma once
// Rings for driving tests: a stadium of two straights joined by half circles.
#include "ai/CarAITestCar.h"
#include "platform/core/Math.h"
#include "track/TrackBuilder.h"

#include <cmath>
#include <vector>

namespace podium::testing {

// Waypoint 0 at the origin heading +z up a straight of `straight` metres, a right-hand half circle
// of `radius`, the straight back down at x = 2 x radius and a half circle home; about `spacing`
// metres between waypoints.
inline std::vector<Vector3> StadiumPoints(float straight = 150.0f, float radius = 50.0f, float spacing = 5.0f) {
    std::vector<Vector3> points;
    const int straightSteps = static_cast<int>(std::round(straight / spacing));
    const int arcSteps = static_cast<int>(std::round(3.14159265f * radius / spacing));
    for (int i = 0; i < straightSteps; ++i) points.push_back({0.0f, 0.0f, straight * i / straightSteps});
    for (int i = 0; i < arcSteps; ++i) {
        const float a = 3.14159265f * i / arcSteps;  // from the left end of the diameter, clockwise
        points.push_back({radius - radius * std::cos(a), 0.0f, straight + radius * std::sin(a)});
    }
    for (int i = 0; i < straightSteps; ++i) points.push_back({2 * radius, 0.0f, straight - straight * i / straightSteps});
    for (int i = 0; i < arcSteps; ++i) {
        const float a = 3.14159265f * i / arcSteps;
        points.push_back({radius + radius * std::cos(a), 0.0f, -radius * std::sin(a)});
    }
    return points;
}

// Flat ground with a track ring on it.
inline Track* AddGroundAndTrack(Scene& scene, std::vector<Vector3> ring) {
    AddGround(scene);
    return BuildTrack(scene, std::move(ring));
}

} // namespace podium::testing
