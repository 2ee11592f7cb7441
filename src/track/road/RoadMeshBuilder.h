#pragma once
// Turns a sampled centre line into the meshes of a road: the driving surface, kerbs and barriers
// on both sides, and the grass (the shoulders up to the barriers and a wide ground plane below
// everything, or a terrain that follows the road). A cross-section is a straight line through the
// centre point, tilted about the line by its bank angle: level where the line has no bank.
#include "platform/assets/MeshData.h"
#include "track/road/RoadSpline.h"
#include "track/road/RoadTerrain.h"

#include <memory>

namespace podium {

// Today's road look; each road may choose its own (RoadMeshSettings).
struct RoadMeshDefaults {
    static inline const Color k_AsphaltColor{0.24f, 0.24f, 0.26f, 1.0f};
    static inline const Color k_KerbRedColor{0.80f, 0.08f, 0.06f, 1.0f};
    static inline const Color k_KerbWhiteColor{0.95f, 0.95f, 0.95f, 1.0f};
    static inline const Color k_BarrierColor{0.72f, 0.74f, 0.78f, 1.0f};
    static inline const Color k_BarrierTopColor{0.85f, 0.20f, 0.12f, 1.0f};
    static inline const Color k_GrassColor{0.25f, 0.50f, 0.18f, 1.0f};
};

struct RoadMeshSettings {
    float KerbWidthM = 1.0f;
    float KerbHeightM = 0.06f;        // crown of the kerb's rounded hump; both its edges sit flush
    float KerbStripeLengthM = 4.0f;
    float ShoulderWidthM = 3.0f;      // run-off between the kerb and the barrier
    float BarrierHeightM = 1.6f;      // taller than a car's wheels can climb
    float BarrierThicknessM = 0.6f;
    float BarrierDepthM = 2.5f;       // how far the barriers reach below the road over a terrain
    float GroundMarginM = 80.0f;      // how far the ground reaches past the road
    float GroundDropM = 0.3f;         // ground below the lowest point of the road (or, over a terrain, below the road)
    Color AsphaltColor = RoadMeshDefaults::k_AsphaltColor;
    Color KerbColorA = RoadMeshDefaults::k_KerbRedColor;
    Color KerbColorB = RoadMeshDefaults::k_KerbWhiteColor;
    Color BarrierColor = RoadMeshDefaults::k_BarrierColor;
    Color BarrierTopColor = RoadMeshDefaults::k_BarrierTopColor;
    Color ShoulderColor = RoadMeshDefaults::k_GrassColor;
    Color GroundColor{0.225f, 0.45f, 0.162f, 1.0f};   // the flat ground plane: the grass a shade darker
    bool Terrain = false;             // a terrain mesh instead of the flat ground plane
    RoadTerrainSettings TerrainSettings;
};

struct RoadMeshes {
    std::shared_ptr<MeshData> Surface;
    std::shared_ptr<MeshData> Kerbs;
    std::shared_ptr<MeshData> Barriers;
    std::shared_ptr<MeshData> Ground;
    std::shared_ptr<MeshData> Terrain;   // empty unless the settings ask for a terrain
};

class RoadMeshBuilder : public RoadMeshDefaults {
public:
    // Empty meshes (no vertices) for a line of fewer than two points.
    static RoadMeshes Build(const RoadCenterLine& line, const RoadMeshSettings& settings);

    // The horizontal unit vector to the right of the line at each of its points.
    static std::vector<Vector3> RightVectors(const RoadCenterLine& line);
};

} // namespace podium
