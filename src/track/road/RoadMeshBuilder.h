#pragma once
// Turns a sampled centre line into the meshes of a road: the driving surface, kerbs and barriers
// on both sides, and the grass (the shoulders up to the barriers and a wide ground plane below
// everything). Cross-sections are flat (no banking): every point of a cross-section lies at the
// centre line's height, offset along the horizontal right of the line.
#include "platform/assets/MeshData.h"
#include "track/road/RoadSpline.h"

#include <memory>

namespace podium {

struct RoadMeshSettings {
    float KerbWidthM = 1.0f;
    float KerbHeightM = 0.06f;        // crown of the kerb's rounded hump; both its edges sit flush
    float KerbStripeLengthM = 4.0f;
    float ShoulderWidthM = 3.0f;      // grass between the kerb and the barrier
    float BarrierHeightM = 1.6f;      // taller than a car's wheels can climb
    float BarrierThicknessM = 0.6f;
    float GroundMarginM = 80.0f;      // how far the ground plane reaches past the road
    float GroundDropM = 0.3f;         // ground plane below the lowest point of the road
};

struct RoadMeshes {
    std::shared_ptr<MeshData> Surface;
    std::shared_ptr<MeshData> Kerbs;
    std::shared_ptr<MeshData> Barriers;
    std::shared_ptr<MeshData> Ground;
};

class RoadMeshBuilder {
public:
    static inline const Color k_AsphaltColor{0.24f, 0.24f, 0.26f, 1.0f};
    static inline const Color k_KerbRedColor{0.80f, 0.08f, 0.06f, 1.0f};
    static inline const Color k_KerbWhiteColor{0.95f, 0.95f, 0.95f, 1.0f};
    static inline const Color k_BarrierColor{0.72f, 0.74f, 0.78f, 1.0f};
    static inline const Color k_BarrierTopColor{0.85f, 0.20f, 0.12f, 1.0f};
    static inline const Color k_GrassColor{0.25f, 0.50f, 0.18f, 1.0f};

    // Empty meshes (no vertices) for a line of fewer than two points.
    static RoadMeshes Build(const RoadCenterLine& line, const RoadMeshSettings& settings);

    // The horizontal unit vector to the right of the line at each of its points.
    static std::vector<Vector3> RightVectors(const RoadCenterLine& line);
};

} // namespace podium
