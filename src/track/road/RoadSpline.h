#pragma once
// The centre line of a road: a centripetal Catmull-Rom spline through the control points (no
// cusps or loops even where points bunch up), resampled at even arc-length steps. Widths given
// per control point ease smoothly from one point to the next along the curve.
#include "platform/core/Math.h"

#include <vector>

namespace podium {

struct RoadCenterLine {
    std::vector<Vector3> Points;
    std::vector<float> Widths;   // one per point
    std::vector<float> Banks;    // one per point, degrees; positive leans the road down to its right
    float Length = 0.0f;         // along the curve, the closing span included when closed
    bool Closed = false;
};

class RoadSpline {
public:
    // `widths` may be shorter than `controlPoints`; missing or non-positive entries take
    // `defaultWidth`. `banks` may be shorter too; missing entries are level. A closed line needs
    // three points, an open one two; with fewer the result is empty. A closed result does not
    // repeat its first point: its last step wraps to it.
    static RoadCenterLine Sample(const std::vector<Vector3>& controlPoints, const std::vector<float>& widths,
                                 float defaultWidth, bool closed, float spacing, const std::vector<float>& banks = {});

    // A point of the span from p1 to p2 at t in [0, 1], with p0 and p3 the neighbours.
    static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);
};

} // namespace podium
