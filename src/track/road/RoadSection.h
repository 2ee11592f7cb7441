#pragma once
// A stretch of road laid out by its centre line: control points (listed in the road object's own
// space, or given as child objects carrying a RoadControlPoint) with widths, closed into a loop
// or open. It offers its centre line as evenly spaced points and builds its meshes (surface,
// kerbs, barriers, grass) on child objects, rebuilt from the control points whenever the road is
// created, so a level file holds only the layout. The children may be declared in the level with
// their renderers and colliders; the road only fills in their meshes.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "track/road/RoadMeshBuilder.h"
#include "track/road/RoadSpline.h"

#include <string>
#include <vector>

namespace podium {

class GameObject;

class RoadSection : public Component {
    PODIUM_COMPONENT(RoadSection)
public:
    static constexpr const char* k_SurfaceName = "Road Surface";
    static constexpr const char* k_KerbsName = "Kerbs";
    static constexpr const char* k_BarriersName = "Barriers";
    static constexpr const char* k_GroundName = "Ground";
    static constexpr const char* k_TerrainName = "Terrain";
    // Finer spacing than this asks for more centre-line points than a level can hold.
    static constexpr float k_MinPointSpacingMetres = 0.1f;

    std::vector<Vector3> ControlPoints;   // in this object's space; empty: use child control points
    std::vector<float> Widths;            // per control point; missing or 0 takes Width
    std::vector<float> Banks;             // per control point, degrees down to the right; missing: level
    float Width = 12.0f;
    bool Closed = true;
    float PointSpacing = 2.0f;            // metres between centre-line points
    float KerbWidth = 1.0f;
    float KerbHeight = 0.06f;
    float KerbStripeLength = 4.0f;
    float ShoulderWidth = 3.0f;
    float BarrierHeight = 1.6f;
    float BarrierThickness = 0.6f;
    float BarrierDepth = 2.5f;
    float GroundMargin = 80.0f;
    float GroundDrop = 0.3f;
    RoadMeshSettings Look;                // colours; its sizes are the fields above
    bool Terrain = false;                 // land that follows the road (on a "Terrain" child) instead of a flat plane
    RoadTerrainSettings TerrainSettings;
    bool BuildMeshes = true;              // off for a road that only provides a line
    bool BuildGround = true;              // one road of a level lays the ground plane
    bool AddColliders = true;             // mesh colliders on mesh children that declare none

    template <class V> void VisitFields(V& v) {
        v("ControlPoints", ControlPoints);
        v("Widths", Widths);
        v("Width", Width);
        v("Closed", Closed);
        v("PointSpacing", PointSpacing);
        v("KerbWidth", KerbWidth);
        v("KerbHeight", KerbHeight);
        v("KerbStripeLength", KerbStripeLength);
        v("ShoulderWidth", ShoulderWidth);
        v("BarrierHeight", BarrierHeight);
        v("BarrierThickness", BarrierThickness);
        v("GroundMargin", GroundMargin);
        v("GroundDrop", GroundDrop);
        v("BarrierDepth", BarrierDepth);
        v("Banks", Banks);
        v("AsphaltColor", Look.AsphaltColor);
        v("KerbColorA", Look.KerbColorA);
        v("KerbColorB", Look.KerbColorB);
        v("BarrierColor", Look.BarrierColor);
        v("BarrierTopColor", Look.BarrierTopColor);
        v("ShoulderColor", Look.ShoulderColor);
        v("GroundColor", Look.GroundColor);
        v("Terrain", Terrain);
        v("TerrainSettings", TerrainSettings);
        v("BuildMeshes", BuildMeshes);
        v("BuildGround", BuildGround);
        v("AddColliders", AddColliders);
    }

    void OnCreate() override;

    // The control points in this object's space with their widths (0 where the default applies)
    // and banks.
    void GetControlPoints(std::vector<Vector3>& points, std::vector<float>& widths, std::vector<float>& banks) const;
    // The centre line in this object's space; empty when PointSpacing is below the minimum.
    RoadCenterLine SampleCenterLine() const;
    // The centre line in world space: evenly spaced points, the first not repeated at the end of
    // a closed road.
    std::vector<Vector3> CenterLinePoints() const;
    // The road width at each centre-line point.
    std::vector<float> CenterLineWidths() const;
    // The land round the road as built (also when the road lays a flat plane: then it is that
    // plane's height only near the road), for standing scenery on it.
    RoadTerrain MakeTerrain() const;

    // (Re)builds the meshes on the child objects named above, creating the children the first
    // time and reusing them after that. Returns false when the line has too few points.
    bool Build();

private:
    RoadMeshSettings Settings() const;
    GameObject& MeshChild(const char* name);
    void SetChildMesh(const char* name, std::shared_ptr<MeshData> mesh);
};

} // namespace podium
