/*
 * Measures a track, a car count or a car model and puts what it finds wrong into words, changing
 * none of them. The track check casts rays into the physics world, so the road must be solid there
 * before the call; the others read just what they are handed. Nothing is kept between calls, so
 * their order is free.
 */
#include "race/RaceChecks.h"

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/WheelCollider.h"
#include "track/Track.h"

#include <cmath>

namespace podium::RaceChecks {

namespace {
// Waypoints sit on the road surface or a little above it; the ray starts above them so that a
// waypoint placed slightly under a banked road still finds it.
constexpr float k_RayLiftMetres = 3.0f;
// Measured from the lifted start: 13 down from 3 above the waypoint reaches 10 below it.
constexpr float k_RayLengthMetres = 13.0f;
} // namespace

std::string RoadProblem(const Track& track) {
    const int32_t count = track.WaypointCount();
    int32_t missing = 0;
    int32_t first = -1;
    for (int32_t i = 0; i < count; ++i) {
        const Vector3 origin = track.GetWaypoint(i) + Vector3(0.0f, k_RayLiftMetres, 0.0f);
        RaycastHit hit;
        if (PhysicsWorld::Get().Raycast(origin, Vector3(0.0f, -1.0f, 0.0f), hit, k_RayLengthMetres)) continue;
        // The first gap is kept for the message, as a place to start looking.
        if (first < 0) first = i;
        ++missing;
    }
    if (missing == 0) return {};
    const Vector3 at = track.GetWaypoint(first);
    const std::string name = track.GetGameObject()->Name;
    if (missing == count) return Format("there is no road under the track '{0}' (nothing solid below any of its {1} waypoints)", name, count);
    return Format("there is no road under {0} of the {1} waypoints of the track '{2}', the first waypoint {3} at ({4:F1}, {5:F1}, {6:F1})",
                  missing, count, name, first, at.x, at.y, at.z);
}

std::string CarCountProblem(int32_t carCount) {
    if (carCount >= 0 && carCount <= k_MaxCars) return {};
    return Format("CarCount is {0}; a grid takes 0 to {1} cars", carCount, k_MaxCars);
}

std::string CarModelProblem(const GameObject& car) {
    const std::vector<WheelCollider*> wheels = car.GetComponentsInChildren<WheelCollider>(true);
    if (wheels.empty()) return "the car '" + car.Name + "' has no wheels (no WheelCollider)";
    // The test is written as not above 0 so that a NaN radius fails too; infinity is caught by
    // isfinite.
    for (const WheelCollider* wheel : wheels)
        if (!(wheel->Radius > 0.0f) || !std::isfinite(wheel->Radius))
            return Format("the wheel '{0}' of the car '{1}' has the radius {2:F3} m; it must be above 0", wheel->GetGameObject()->Name,
                          car.Name, wheel->Radius);
    return {};
}

} // namespace podium::RaceChecks
