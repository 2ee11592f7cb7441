/*
 * Turns a road's control points into meshes on child objects when the road is created, and offers
 * the sampled centre line and the land to other code. Control points pass through
 * GetControlPoints, SampleCenterLine and RoadMeshBuilder, then SetChildMesh hands each mesh to a
 * child found or made by name. Nothing sampled is kept: each query samples again from the current
 * fields, so an edit to them shows at once in the line but reaches the meshes only through another
 * Build.
 */
#include "track/road/RoadSection.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "track/road/RoadControlPoint.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RoadSection)

void RoadSection::OnCreate() {
    if (!BuildMeshes) return;
    std::vector<Vector3> points;
    std::vector<float> widths, banks;
    GetControlPoints(points, widths, banks);
    // A road added in code gets its points after creation and is built then.
    if (points.empty()) return;
    const Scene* scene = GetGameObject()->GetScene();
    const std::string where = (scene && !scene->Path().empty() ? scene->Path() + ": " : std::string()) + "the road '" +
                              GetGameObject()->Name + "'";
    // Written as a negated comparison so that a NaN spacing is refused too.
    if (!(PointSpacing >= k_MinPointSpacingMetres)) {
        Log::Error(Format("{0} has PointSpacing {1:F3} m; it must be at least {2:F1} m, so the road is not built", where, PointSpacing,
                          k_MinPointSpacingMetres));
        return;
    }
    if (!Build()) Log::Warning(where + " has too few control points to build");
}

// Listed points win outright: child points are read only when the list is empty. Listed widths and
// banks are passed on at whatever length they have, and RoadSpline::Sample fills the gaps.
// Children count in child order, which is therefore the order along the road, and inactive ones
// are skipped.
void RoadSection::GetControlPoints(std::vector<Vector3>& points, std::vector<float>& widths,
                                   std::vector<float>& banks) const {
    points.clear();
    widths.clear();
    banks.clear();
    if (!ControlPoints.empty()) {
        points = ControlPoints;
        widths = Widths;
        banks = Banks;
        return;
    }
    const Transform& self = GetTransform();
    for (const auto& child : GetGameObject()->Children()) {
        const auto* point = child->GetComponent<RoadControlPoint>();
        if (!point || !child->ActiveSelf()) continue;
        points.push_back(self.InverseTransformPoint(child->GetTransform().Position()));
        widths.push_back(point->Width);
        banks.push_back(point->Bank);
    }
}

RoadCenterLine RoadSection::SampleCenterLine() const {
    std::vector<Vector3> points;
    std::vector<float> widths, banks;
    GetControlPoints(points, widths, banks);
    // Repeats the check made in OnCreate because Build and the line queries can be called without
    // it. An empty line makes Build return false.
    if (!(PointSpacing >= k_MinPointSpacingMetres)) return {};
    return RoadSpline::Sample(points, widths, Width, Closed, PointSpacing, banks);
}

std::vector<Vector3> RoadSection::CenterLinePoints() const {
    RoadCenterLine line = SampleCenterLine();
    const Transform& self = GetTransform();
    for (Vector3& p : line.Points) p = self.TransformPoint(p);
    return line.Points;
}

// Samples the line again, so its entries pair up with CenterLinePoints only while the fields stay
// unchanged between the two calls.
std::vector<float> RoadSection::CenterLineWidths() const { return SampleCenterLine().Widths; }

RoadMeshSettings RoadSection::Settings() const {
    // Only the colours of Look survive; every size and the terrain choice are overwritten below. A
    // new size in RoadMeshSettings needs its own line here to follow a field of the road.
    RoadMeshSettings settings = Look;
    settings.KerbWidthM = KerbWidth;
    settings.KerbHeightM = KerbHeight;
    settings.KerbStripeLengthM = KerbStripeLength;
    settings.ShoulderWidthM = ShoulderWidth;
    settings.BarrierHeightM = BarrierHeight;
    settings.BarrierThicknessM = BarrierThickness;
    settings.GroundMarginM = GroundMargin;
    settings.GroundDropM = GroundDrop;
    settings.BarrierDepthM = BarrierDepth;
    settings.Terrain = Terrain;
    settings.TerrainSettings = TerrainSettings;
    return settings;
}

RoadTerrain RoadSection::MakeTerrain() const {
    const RoadMeshSettings s = Settings();
    RoadCenterLine line = SampleCenterLine();
    const Transform& self = GetTransform();
    for (Vector3& p : line.Points) p = self.TransformPoint(p);
    RoadTerrainSettings terrain = s.TerrainSettings;
    if (!Terrain) terrain = {};
    // Must match the edge RoadMeshBuilder::Build gives its terrain, the barrier's outer side plus
    // 1 m: with the default sizes 1 + 3 + 0.6 + 1 = 5.6 m beyond half the road width.
    return RoadTerrain(line, s.KerbWidthM + s.ShoulderWidthM + s.BarrierThicknessM + 1.0f, s.GroundDropM, terrain);
}

bool RoadSection::Build() {
    const RoadCenterLine line = SampleCenterLine();
    if (line.Points.size() < 2) return false;
    RoadMeshes meshes = RoadMeshBuilder::Build(line, Settings());
    SetChildMesh(k_SurfaceName, std::move(meshes.Surface));
    SetChildMesh(k_KerbsName, std::move(meshes.Kerbs));
    SetChildMesh(k_BarriersName, std::move(meshes.Barriers));
    // This mesh holds the shoulders as well as any flat plane, so it is set even when a terrain
    // replaces the plane.
    if (BuildGround) SetChildMesh(k_GroundName, std::move(meshes.Ground));
    if (BuildGround && Terrain) SetChildMesh(k_TerrainName, std::move(meshes.Terrain));
    return true;
}

// The first child with the name is reused, which is how children declared in a level and those of
// an earlier Build are picked up. A new child is owned by the road object.
GameObject& RoadSection::MeshChild(const char* name) {
    GameObject& self = *GetGameObject();
    for (const auto& child : self.Children())
        if (child->Name == name) return *child;
    return *self.AdoptChild(std::make_unique<GameObject>(name));
}

void RoadSection::SetChildMesh(const char* name, std::shared_ptr<MeshData> mesh) {
    GameObject& child = MeshChild(name);
    auto* filter = child.GetComponent<MeshFilter>();
    if (!filter) filter = child.AddComponent<MeshFilter>();
    // The mesh is set before the collider is added or marked below, so the filter already holds
    // the new shape by then.
    filter->SetMesh(std::move(mesh));
    // The road stays where it was built: the renderer may merge and cut its meshes.
    if (auto* renderer = child.GetComponent<MeshRenderer>()) renderer->Static = true;
    // A level may declare the children with their own renderers and colliders; a road without
    // them still gets solid ground, surface and barriers.
    Collider* collider = child.GetComponent<Collider>();
    // A declared collider of whatever kind counts, so a child with its own never gets a second
    // one.
    if (!collider && AddColliders) collider = child.AddComponent<MeshCollider>();
    if (collider) collider->MarkShapeChanged();
}

} // namespace podium
