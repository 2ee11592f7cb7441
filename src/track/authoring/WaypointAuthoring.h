#pragma once
// The commands that lay out and adjust a track's chain of waypoint nodes in the level editor.
// Generation orders the track's spline point objects into a chain by growing overlap tests,
// appends the centre lines of its road sections, densifies the list and drops a node every
// DistanceBetweenWaypoints along it, shifted sideways by Offset. The node commands nudge a node
// sideways or split the segment after it.
//
// Each command returns false with a message, changing nothing it could have avoided changing,
// when its input cannot give a sound result (a missing object, too few points, a node without
// Next). The file-level runner saves only after a success, so a failed command leaves the level
// on disk as it was.
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace podium {

class GameObject;
class SceneCasts;
class Track;
class Waypoint;

class WaypointAuthoring {
public:
    static constexpr float k_FirstSearchRadiusM = 3.0f;
    static constexpr float k_LastDoublingRadiusM = 150.0f;   // radii 3, 6 ... 96, 192, then give up
    static constexpr float k_NodeShiftM = 2.0f;
    static constexpr const char* k_NodeNameFormat = "Waypoint {0}";
    static constexpr const char* k_InsertedName = "Inserted Waypoint";

    // `casts` is needed only when the track has spline point objects to order.
    static bool GenerateWaypoints(Track& track, SceneCasts* casts, std::string& error);
    static void DeleteWaypoints(Track& track);
    static bool OffsetLeft(Waypoint& node, std::string& error);
    static bool OffsetRight(Waypoint& node, std::string& error);
    static bool InsertWaypoint(Waypoint& node, std::string& error);

    // The steps of generation, open for tests and tools.
    // Objects below the spline objects (or the spline objects themselves when none has any).
    static std::vector<GameObject*> GatherSplinePoints(const Track& track);
    // The chain from the first gathered point, each next one the nearest not yet chained among
    // those whose colliders a growing sphere around the current one overlaps.
    static std::vector<GameObject*> OrderChain(const std::vector<GameObject*>& points, SceneCasts& casts);
    // Inserts midpoints until no gap, the closing one included, exceeds maxGap.
    static void Densify(std::vector<Vector3>& points, float maxGap);

private:
    static bool ShiftNode(Waypoint& node, float side, std::string& error);
};

} // namespace podium
