// podium-circuits: lays out the game's circuits and writes their level files and the level
// catalogue. A circuit is a closed road given by control points with widths, banks and heights
// (its meshes, the land round it included, are rebuilt from them at load), a track whose waypoint
// chain the "Generate Waypoints" authoring command makes from the road's centre line, on some
// circuits an alternative track that takes another line through one stretch, the start (gantry,
// finish line, grid boxes), tyre walls on the outside of the slow corners, scenery, and the sky,
// light and fog of its theme. The same command writes the same files.
//   podium-circuits [--out assets] [--views DIR]
// --views also writes, for each circuit, a scene seen from above (NAME-top.json) and one from the
// preview camera behind the grid (NAME-preview.json), without the race: the level list's preview
// pictures are those rendered by the game,
//   podium --screenshot assets/images/levels/NAME.png --scene views/NAME-preview.json --frames 5 --size 640x360
// with the views folder under an assets folder the game reads (PODIUM_ASSETS_DIR).
#include "CircuitDesigns.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "props/TrackConditions.h"
#include "race/StartingGrid.h"
#include "track/Track.h"
#include "track/Waypoint.h"
#include "track/authoring/AuthoringCommands.h"
#include "track/road/PropMesh.h"
#include "track/road/RoadSection.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace podium {
namespace {

using circuits::Design;
using circuits::Look;

GameObject* AddChild(GameObject& parent, const std::string& name) {
    return parent.AdoptChild(std::make_unique<GameObject>(name));
}

// Height of the lap at a fraction of it, eased between the design's key heights.
float HeightAt(const Design& d, float fraction) {
    const auto& h = d.Heights;
    if (h.empty()) return 0.0f;
    if (fraction <= h.front().x) return h.front().y;
    for (size_t i = 1; i < h.size(); ++i)
        if (fraction <= h[i].x) {
            const float t = (fraction - h[i - 1].x) / std::max(h[i].x - h[i - 1].x, 1e-6f);
            const float eased = 0.5f - 0.5f * std::cos(t * math::k_Pi);
            return h[i - 1].y + (h[i].y - h[i - 1].y) * eased;
        }
    return h.back().y;
}

// The road's edge works beyond half its width: kerb, run-off and barrier.
float EdgeWorks(const RoadSection& road) { return road.KerbWidth + road.ShoulderWidth + road.BarrierThickness; }

std::unique_ptr<GameObject> MakeRoad(const Design& d) {
    auto road = std::make_unique<GameObject>("Road");
    auto* section = road->AddComponent<RoadSection>();
    const circuits::Course& c = d.Road;
    std::vector<float> along(c.Points.size(), 0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < c.Points.size(); ++i) {
        along[i] = total;
        total += glm::length(c.Points[(i + 1) % c.Points.size()] - c.Points[i]);
    }
    for (size_t i = 0; i < c.Points.size(); ++i) {
        const float y = std::round(HeightAt(d, along[i] / total) * 100.0f) / 100.0f;
        section->ControlPoints.emplace_back(std::round(c.Points[i].x * 100.0f) / 100.0f, y, std::round(c.Points[i].z * 100.0f) / 100.0f);
    }
    section->Widths = c.Widths;
    section->Banks = c.Banks;
    section->Width = 12.0f;
    section->ShoulderWidth = d.Style.ShoulderM;
    section->AddColliders = false;   // declared below, with friction fit for each part
    section->GroundMargin = 160.0f;
    const Look& s = d.Style;
    section->Look.AsphaltColor = s.Asphalt;
    section->Look.KerbColorA = s.KerbA;
    section->Look.KerbColorB = s.KerbB;
    section->Look.BarrierColor = s.Barrier;
    section->Look.BarrierTopColor = s.BarrierTop;
    section->Look.ShoulderColor = s.Shoulder;
    section->Terrain = true;
    RoadTerrainSettings& t = section->TerrainSettings;
    t.RiseM = s.RiseM;
    t.RiseDistanceM = s.RiseDistanceM;
    t.HillM = s.HillM;
    t.HillScaleM = s.HillScaleM;
    t.LowColor = s.LandLow;
    t.HighColor = s.LandHigh;
    t.Seed = static_cast<int32_t>(d.Seed % 100000u);
    t.BridgeFloorY = d.BridgeFloorM;
    const struct {
        const char* Name;
        float Friction;
    } parts[] = {{RoadSection::k_SurfaceName, s.RoadFriction}, {RoadSection::k_KerbsName, 0.9f * s.RoadFriction},
                 // Low friction so that a car scrapes along a barrier instead of climbing it.
                 {RoadSection::k_BarriersName, 0.2f}, {RoadSection::k_GroundName, s.ShoulderFriction},
                 {RoadSection::k_TerrainName, 0.7f}};
    for (const auto& part : parts) {
        GameObject* child = AddChild(*road, part.Name);
        child->AddComponent<MeshFilter>();
        child->AddComponent<MeshCollider>()->Friction = part.Friction;
    }
    return road;
}

// The chain from the start node, once round.
std::vector<Waypoint*> Ring(const Track& track) {
    std::vector<Waypoint*> ring;
    for (Waypoint* node = track.StartWaypoint.Get(); node; node = node->Next.Get()) {
        if (!ring.empty() && node == ring.front()) break;
        ring.push_back(node);
    }
    return ring;
}

bool Run(const std::string& label, GameObject& object) {
    std::string error;
    if (AuthoringCommands::Run(label, object, nullptr, error)) return true;
    std::fprintf(stderr, "podium-circuits: %s\n", error.c_str());
    return false;
}

// Scenery placed one prop at a time, kept clear of the road and of each other.
class Scenery {
public:
    Scenery(const RoadSection& road, const Design& design)
        : m_Root(std::make_unique<GameObject>("Scenery")), m_Terrain(road.MakeTerrain()), m_Design(design) {
        const RoadCenterLine line = road.SampleCenterLine();
        m_Line = line;
        m_Rights = RoadMeshBuilder::RightVectors(line);
        m_Edge = EdgeWorks(road);
        m_Kerb = road.KerbWidth;
        m_Shoulder = road.ShoulderWidth;
    }

    GameObject* Place(const std::string& kind, const Vector3& at, const Quaternion& rotation, float scale = 1.0f,
                      float span = 0.0f, float radius = 0.0f) {
        if (radius > 0.0f) {
            for (const auto& [p, r] : m_Taken)
                if (math::SqrMagnitude(math::Horizontal(p - at)) < (r + radius) * (r + radius)) return nullptr;
            m_Taken.emplace_back(at, radius);
        }
        GameObject* prop = AddChild(*m_Root, kind);
        prop->GetTransform().LocalPosition = at;
        prop->GetTransform().LocalRotation = rotation;
        if (scale != 1.0f) prop->GetTransform().LocalScale = Vector3(scale);
        prop->AddComponent<MeshFilter>();
        auto* mesh = prop->AddComponent<PropMesh>();
        mesh->Kind = kind;
        mesh->Span = span;
        return prop;
    }

    // A point across the road from centre-line point i, `lateral` metres to the right, on the
    // road's banked plane.
    Vector3 Across(size_t i, float lateral) const {
        const float bank = glm::radians(m_Line.Banks[i]);
        Vector3 p = m_Line.Points[i] + m_Rights[i] * (lateral * std::cos(bank));
        p.y -= std::sin(bank) * lateral;
        return p;
    }
    Vector3 Tangent(size_t i) const {
        const size_t n = m_Line.Points.size();
        return math::Normalized(math::Horizontal(m_Line.Points[(i + 1) % n] - m_Line.Points[(i + n - 1) % n]));
    }
    float HalfWidth(size_t i) const { return m_Line.Widths[i] * 0.5f; }

    void Start(const Track& track) {
        const float width = m_Line.Widths[0];
        // The gantry spans the road and its run-off at the line; the line is painted under it.
        Place("Gantry", {0.0f, m_Line.Points[0].y, 0.0f}, math::Identity(), 1.0f,
              std::round((width + 2.0f * m_Edge + 1.0f) * 10.0f) / 10.0f, 0.0f);
        Place("FinishLine", {0.0f, m_Line.Points[0].y + 0.02f, 0.0f}, math::Identity(), 1.0f, width, 0.0f);
        const RaceGrid grid = GridFor(track);
        for (const GridSlot& slot : grid.Slots)
            Place("GridBox", slot.Position - math::k_Up * (StartingGrid::k_LiftM - 0.02f), math::LookRotation(slot.Forward));
        // Grandstands outside the main straight, facing it, behind and past the line.
        const float standX = -(width * 0.5f + m_Edge + 7.0f);
        for (int i = 0; i < m_Design.Style.Grandstands; ++i) {
            const float z = i % 2 == 0 ? -70.0f - 45.0f * static_cast<float>(i / 2) : 75.0f + 45.0f * static_cast<float>(i / 2);
            Place("Stand", {standX, m_Terrain.HeightAt(standX - 4.0f, z), z}, math::Euler(0, -90, 0), 1.0f, 0.0f, 18.0f);
        }
    }

    // Tyre walls before the barrier on the outside of every slow corner.
    void TyreWalls() {
        const size_t n = m_Line.Points.size();
        const int reach = 5;   // points each side over which the heading change is measured
        std::vector<float> turn(n);
        for (size_t i = 0; i < n; ++i) {
            const Vector3 a = Tangent((i + n - reach) % n), b = Tangent((i + reach) % n);
            turn[i] = std::atan2(a.x * b.z - a.z * b.x, glm::dot(a, b));   // negative turning right
        }
        const float spacing = m_Line.Length / static_cast<float>(n);
        for (size_t i = 0; i < n; i += 2) {
            const float radius = spacing * 2.0f * reach / std::max(std::abs(turn[i]), 1e-4f);
            if (radius > 48.0f) continue;
            const float outside = turn[i] < 0.0f ? -1.0f : 1.0f;   // the outside of a right-hander is on the left
            const float lateral = outside * (HalfWidth(i) + m_Kerb + m_Shoulder - 0.45f);
            const Vector3 at = Across(i, lateral);
            const Vector3 t = Tangent(i);
            GameObject* stack = Place("TyreStack", at, math::LookRotation(-math::RightOf(t)));
            auto* box = stack->AddComponent<BoxCollider>();
            box->Size = {3.1f, 0.9f, 0.8f};
            box->Center = {0.0f, 0.45f, 0.0f};
            box->Friction = 0.3f;
        }
    }

    // Street lights in pairs across the road, every `spacing` metres.
    void Lamps(float spacing) {
        if (spacing <= 0.0f) return;
        const size_t n = m_Line.Points.size();
        const size_t step = std::max<size_t>(1, static_cast<size_t>(std::lround(spacing / (m_Line.Length / static_cast<float>(n)))));
        for (size_t i = step / 2; i < n; i += step)
            for (const float side : {-1.0f, 1.0f}) {
            const float lateral = side * (HalfWidth(i) + m_Edge + 0.6f);
            GameObject* post = Place("LampPost", Across(i, lateral), math::LookRotation(-side * Tangent(i)));
            if (post && m_Design.Style.LampLight > 0.0f) {
                // Under the lamp's head at the end of its arm.
                GameObject* head = AddChild(*post, "Light");
                head->GetTransform().LocalPosition = {2.7f, 7.2f, 0.0f};
                auto* light = head->AddComponent<Light>();
                light->Type = LightType::Point;
                light->LightColor = m_Design.Style.LampGlow;
                light->Intensity = m_Design.Style.LampLight;
                light->Range = 20.0f;
                light->Shadows = false;
            }
            // The light it throws on the road, where the road lies level enough to take a flat pool.
            if (std::abs(m_Line.Banks[i]) < 1.0f)
                Place("LightPool", Across(i, lateral - side * 4.5f) + math::k_Up * 0.03f, math::LookRotation(Tangent(i)), 1.0f, 8.0f);
            }
    }

    void Bridges(const std::vector<Vector2>& spans) {
        const size_t n = m_Line.Points.size();
        for (const Vector2& span : spans) {
            const size_t from = static_cast<size_t>(span.x * n), to = static_cast<size_t>(span.y * n);
            const size_t step = std::max<size_t>(1, static_cast<size_t>(40.0f / (m_Line.Length / static_cast<float>(n))));
            for (size_t i = from + step / 2; i < to; i += step)
                Place("BridgePier", m_Line.Points[i] - math::k_Up * 0.1f, math::LookRotation(Tangent(i)), 1.0f,
                      std::round((m_Line.Widths[i] + 2.0f * m_Edge) * 10.0f) / 10.0f);
        }
    }

    void Water(float level) {
        if (level < -1.0e8f) return;
        Vector3 lo = m_Line.Points.front(), hi = lo;
        for (const Vector3& p : m_Line.Points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const Vector3 mid = (lo + hi) * 0.5f;
        const float span = std::ceil(std::max(hi.x - lo.x, hi.z - lo.z) / 100.0f) * 100.0f + 800.0f;
        Place("Water", {std::round(mid.x), level, std::round(mid.z)}, math::Identity(), 1.0f, span);
    }

    void Scatter(const circuits::Scatter& scatter) {
        Vector3 lo = m_Line.Points.front(), hi = lo;
        for (const Vector3& p : m_Line.Points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        int placed = 0;
        for (int attempt = 0; attempt < scatter.Count * 40 && placed < scatter.Count; ++attempt) {
            const float x = Random::Range(lo.x - scatter.FarM, hi.x + scatter.FarM);
            const float z = Random::Range(lo.z - scatter.FarM, hi.z + scatter.FarM);
            const std::string& kind = scatter.Kinds[static_cast<size_t>(Random::Range(0, static_cast<int>(scatter.Kinds.size())))];
            const float yaw = std::round(Random::Range(0.0f, 360.0f));
            const float scale = std::round(Random::Range(scatter.ScaleMin, scatter.ScaleMax) * 100.0f) / 100.0f;
            const float span = scatter.SpanMax > 0.0f ? std::round(Random::Range(scatter.SpanMin, scatter.SpanMax) / 4.0f) * 4.0f : 0.0f;
            const float edge = m_Terrain.DistanceFromEdge(x, z);
            if (edge < scatter.NearM || edge > scatter.FarM) continue;
            const float y = m_Terrain.HeightAt(x, z);
            if (y < m_Design.Style.SeaLevelM + 0.4f) continue;
            const float radius = FootprintM(kind) * scale;
            // Broad props stand far enough back that their corners clear the barrier too.
            if (edge < radius + 1.0f) continue;
            if (Place(kind, {std::round(x * 10.0f) / 10.0f, y - 0.1f, std::round(z * 10.0f) / 10.0f}, math::Euler(0, yaw, 0),
                      scale, span, radius))
                ++placed;
        }
    }

    // Windows only on the sides of the city blocks that someone on the road can see, within the
    // fog: from eyes along the road (its middle and both edges, at a car's roof and a high chase
    // camera), a side counts as seen when one of its points faces an eye with no other block in
    // between. The land and the smaller props, which also hide sides, are left out, so a side
    // is dropped only when it is surely hidden.
    void WindowsSeenFromTheRoad(float reachM) {
        struct Block {
            PropMesh* Mesh;
            Vector3 At;
            Quaternion Rotation;
            float Height;
        };
        std::vector<Block> blocks;
        for (const auto& child : m_Root->Children())
            if (auto* mesh = child->GetComponent<PropMesh>(); mesh && mesh->Kind == "Building") {
                const Transform& t = child->GetTransform();
                blocks.push_back({mesh, t.LocalPosition, t.LocalRotation, std::max(mesh->Span, 8.0f)});
            }
        if (blocks.empty()) return;
        std::vector<Vector3> eyes;
        for (size_t i = 0; i < m_Line.Points.size(); i += 2)
            for (const float across : {-1.0f, 0.0f, 1.0f})
                for (const float up : {1.0f, 5.0f}) eyes.push_back(Across(i, across * HalfWidth(i)) + math::k_Up * up);
        const float half = PropMesh::k_BuildingHalfM;
        // Whether the segment from a to b passes through a block other than `self`.
        const auto hidden = [&](const Vector3& a, const Vector3& b, size_t self) {
            for (size_t k = 0; k < blocks.size(); ++k) {
                if (k == self) continue;
                const Block& o = blocks[k];
                // Far from the segment over the ground: it cannot be in the way.
                const Vector2 p(o.At.x, o.At.z), s0(a.x, a.z), s1(b.x, b.z);
                const Vector2 d = s1 - s0;
                const float t = std::clamp(glm::dot(p - s0, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
                if (glm::length(s0 + d * t - p) > half * 1.5f) continue;
                if (PropMesh::SegmentCrossesBuilding(a, b, o.At, o.Rotation, o.Height, 0.05f)) return true;
            }
            return false;
        };
        for (size_t b = 0; b < blocks.size(); ++b) {
            const Block& block = blocks[b];
            int seen = 0;
            for (const PropMesh::BuildingSide& side : PropMesh::k_BuildingSides) {
                const Vector3 normal = block.Rotation * side.Normal;
                // The side's corners and middle, just off the wall, where the windows are.
                std::vector<Vector3> points;
                for (const float u : {-0.85f, 0.0f, 0.85f})
                    for (const float v : {0.1f, 0.5f, 0.9f})
                        points.push_back(block.At + block.Rotation * (side.Normal * (half + 0.1f) + side.Across * (u * half) +
                                                                      math::k_Up * (v * block.Height)));
                bool visible = false;
                for (size_t e = 0; e < eyes.size() && !visible; ++e) {
                    if (glm::dot(eyes[e] - points[4], normal) <= 0.0f || glm::length(eyes[e] - points[4]) > reachM) continue;
                    for (const Vector3& p : points)
                        if (glm::dot(eyes[e] - p, normal) > 0.0f && !hidden(eyes[e], p, b)) {
                            visible = true;
                            break;
                        }
                }
                if (visible) seen |= side.Bit;
            }
            block.Mesh->WindowSides = seen;
        }
    }

    std::unique_ptr<GameObject> Release() { return std::move(m_Root); }

private:
    struct RaceGrid {
        std::vector<GridSlot> Slots;
    };
    // The grid the race lays out on this track for six cars: a track is built on a copy of the
    // chain's start, laid out, and dropped again.
    static RaceGrid GridFor(const Track& track) {
        Scene& scratch = SceneManager::CreateScene("Grid");
        GameObject* object = scratch.CreateObject("Grid Nodes");
        std::vector<Waypoint*> ring = Ring(track);
        std::vector<Waypoint*> copies;
        for (Waypoint* node : ring) {
            GameObject* copy = scratch.CreateObject("Node", object);
            copy->GetTransform().SetPosition(node->GetTransform().Position());
            copies.push_back(copy->AddComponent<Waypoint>());
            copies.back()->Width = node->Width;
        }
        for (size_t i = 0; i < copies.size(); ++i) copies[i]->Next = copies[(i + 1) % copies.size()];
        auto owner = std::make_unique<GameObject>("Grid Ring");
        auto* built = owner->AddComponent<Track>();
        built->StartWaypoint = copies.front();
        Track* live = scratch.Adopt(std::move(owner))->GetComponent<Track>();
        RaceGrid grid{StartingGrid::Layout(*live, 6, 8.0f)};
        SceneManager::UnloadScene(scratch);
        return grid;
    }
    static float FootprintM(const std::string& kind) {
        if (kind == "Building") return 12.0f;
        if (kind == "House" || kind == "SeaHouse" || kind == "Chalet") return 7.5f;
        if (kind == "Mesa") return 10.0f;
        if (kind == "SandRock") return 3.5f;
        if (kind.find("Tree") != std::string::npos || kind == "SnowPine") return 2.6f;
        return 2.0f;
    }

    std::unique_ptr<GameObject> m_Root;
    RoadTerrain m_Terrain;
    const Design& m_Design;
    RoadCenterLine m_Line;
    std::vector<Vector3> m_Rights;
    float m_Edge = 0.0f, m_Kerb = 0.0f, m_Shoulder = 0.0f;
    std::vector<std::pair<Vector3, float>> m_Taken;
};

std::unique_ptr<GameObject> MakeEnvironment(const Look& s) {
    auto env = std::make_unique<GameObject>("Environment");
    auto* r = env->AddComponent<RenderSettings>();
    r->AmbientSky = s.AmbientSky;
    r->AmbientGround = s.AmbientGround;
    r->AmbientIntensity = s.AmbientIntensity;
    r->Fog = FogMode::Linear;
    r->FogColor = s.FogColor;
    r->FogStart = s.FogStartM;
    r->FogEnd = s.FogEndM;
    r->SkyTop = s.SkyTop;
    r->SkyHorizon = s.SkyHorizon;
    r->SkyGround = s.SkyGround;
    r->SunSize = s.SunSize;
    r->CloudCover = s.CloudCover;
    r->CloudShade = s.CloudShade;
    r->CloudColor = s.CloudColor;
    r->Horizon = static_cast<HorizonStyle>(s.Horizon);
    r->HorizonHeight = s.HorizonHeight;
    r->HorizonColor = s.HorizonColor;
    r->HorizonSeed = static_cast<int>(s.HorizonHeight * 10.0f) + s.Horizon;
    r->HorizonLights = s.HorizonLights;
    r->GradeContrast = s.GradeContrast;
    r->GradeSaturation = s.GradeSaturation;
    r->GradeTint = s.GradeTint;
    auto* conditions = env->AddComponent<TrackConditions>();
    conditions->Falling = static_cast<Precipitation>(s.Falling);
    conditions->FallRate = s.FallRate;
    conditions->DustColor = s.DustColor;
    conditions->Headlights = s.Headlights;
    // The level's own sun, found before the race's default one.
    GameObject* sun = AddChild(*env, "Sun");
    sun->GetTransform().LocalRotation = math::Euler(s.SunEuler);
    auto* light = sun->AddComponent<Light>();
    light->LightColor = s.SunColor;
    light->Intensity = s.SunIntensity;
    light->ShadowStrength = s.ShadowStrength;
    return env;
}

// Renderers by type name, so the level says how each mesh is drawn. Props that glow get a second
// material for their glowing faces.
// The asphalt picture carries its own grain, rubber and edge lines at a grey of 0.3; the base
// colour brings it to the level's asphalt.
nlohmann::json RoadSurfaceMaterial(const Look& look) {
    constexpr float k_PictureGrey = 0.30f;
    auto channel = [](float c) { return std::min(c / k_PictureGrey, 1.0f); };
    return {{"Texture", "textures/Asphalt.png"},
            {"BaseColor", {channel(look.Asphalt.r), channel(look.Asphalt.g), channel(look.Asphalt.b), 1.0}},
            {"Smoothness", look.RoadSmoothness}};
}

void AddRenderers(nlohmann::json& object, const Look& look) {
    bool hasMesh = false;
    std::string kind;
    float span = 0.0f;
    for (const auto& c : object.value("components", nlohmann::json::array())) {
        hasMesh |= c.value("type", "") == "MeshFilter";
        if (c.value("type", "") == "PropMesh") {
            kind = c.value("Kind", "");
            span = c.value("Span", 0.0f);
        }
    }
    if (hasMesh) {
        const std::string name = object.value("name", "");
        const bool land = name == RoadSection::k_GroundName || name == RoadSection::k_TerrainName;
        const bool water = kind == "Water";
        const bool paint = kind == "GridBox" || kind == "FinishLine" || kind == "LightPool";
        nlohmann::json materials = nlohmann::json::array();
        if (kind == "LightPool") materials.push_back({{"VertexColors", true}, {"Transparent", true}, {"Unlit", true}});
        else if (name == RoadSection::k_SurfaceName) materials.push_back(RoadSurfaceMaterial(look));
        else materials.push_back({{"VertexColors", true}, {"Smoothness", land || paint ? 0.0 : water ? 0.8 : 0.2}});
        // Painted textures over the land, kerbs and walls: detail around the level's own colours.
        const std::string texture = land ? look.GroundTexture
                                  : name == RoadSection::k_KerbsName ? "textures/Kerb.png"
                                  : name == RoadSection::k_BarriersName ? "textures/Concrete.png" : "";
        if (!texture.empty()) materials[0]["Texture"] = texture;
        if (!kind.empty()) {
            const auto mesh = PropMesh::MeshFor(kind, span);
            if (mesh && mesh->SubMeshes.size() > 1) {
                const Color glow = kind == "Gantry" ? Color{0.95f, 0.12f, 0.08f, 1.0f} : look.LampGlow;
                materials.push_back({{"VertexColors", true},
                                     {"Emission", {glow.r, glow.g, glow.b, 1.0}},
                                     {"EmissionIntensity", kind == "Gantry" ? 1.2f : look.LampGlowIntensity}});
            }
        }
        object["components"].push_back({{"type", "MeshRenderer"}, {"Materials", materials}, {"CastShadows", !land && !paint && !water}});
    }
    if (object.contains("children"))
        for (auto& child : object["children"]) AddRenderers(child, look);
}

// JSON with one value per line, but arrays of plain numbers (positions, rotations) kept on one
// line, so a level file reads and diffs well.
void WriteCompact(const nlohmann::json& value, std::string& out, int depth) {
    const std::string indent(static_cast<size_t>(depth + 1), '\t'), closing(static_cast<size_t>(depth), '\t');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            out += indent + nlohmann::json(it.key()).dump() + ": ";
            WriteCompact(it.value(), out, depth + 1);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += closing + "}";
    } else if (value.is_array() && !value.empty() &&
               !std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        out += "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out += indent;
            WriteCompact(value[i], out, depth + 1);
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += closing + "]";
    } else {
        out += value.dump();
    }
}

bool WriteJson(const std::string& path, const nlohmann::json& doc) {
    CreateDirectories(path.substr(0, path.find_last_of('/')));
    std::string text;
    WriteCompact(doc, text, 0);
    if (!WriteFileAtomic(path, text + "\n")) {
        std::fprintf(stderr, "podium-circuits: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

nlohmann::json CameraObject(const std::string& name, const Vector3& at, const Vector3& euler, bool orthographic, float size) {
    nlohmann::json camera = {{"type", "Camera"}, {"FieldOfView", 55}, {"FarClip", 2500}, {"NearClip", 0.5}};
    if (orthographic) {
        camera["Orthographic"] = true;
        camera["OrthographicSize"] = size;
        camera["Fog"] = false;
    }
    return {{"name", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {euler.x, euler.y, euler.z}}, {"components", {camera}}};
}

// `lengthMetres` receives the length of the road's centre line, for the level catalogue.
bool WriteCircuit(const Design& d, const std::string& folder, const std::string& views, float& lengthMetres) {
    Scene& scene = SceneManager::CreateScene(d.Title);
    GameObject* environment = scene.Adopt(MakeEnvironment(d.Style));
    GameObject* road = scene.Adopt(MakeRoad(d));
    auto* section = road->GetComponent<RoadSection>();
    const float lineLength = section->SampleCenterLine().Length;
    lengthMetres = lineLength;
    for (const Vector2& span : d.Bridges) section->TerrainSettings.Bridges.emplace_back(std::round(span.x * lineLength), std::round(span.y * lineLength));

    // A track made before its waypoints reports its empty chain; that is expected here.
    const auto adoptTrack = [&scene](std::unique_ptr<GameObject> object) {
        LogCapture quiet;
        return scene.Adopt(std::move(object));
    };
    auto trackObject = std::make_unique<GameObject>("Track");
    Track* track = trackObject->AddComponent<Track>();
    track->TrackSections = {{road, false}};
    GameObject* trackLive = adoptTrack(std::move(trackObject));
    if (!Run("Generate Waypoints", *trackLive)) return false;

    // Waypoint 0 at the finish line; each node takes the road's width where it stands.
    const std::vector<Vector3> line = section->CenterLinePoints();
    const std::vector<float> widths = section->CenterLineWidths();
    Waypoint* start = nullptr;
    float nearestStart = math::k_MaxFloat;
    for (Waypoint* node : trackLive->GetComponentsInChildren<Waypoint>()) {
        const Vector3 at = node->GetTransform().Position();
        size_t nearest = 0;
        for (size_t i = 1; i < line.size(); ++i)
            if (math::SqrMagnitude(line[i] - at) < math::SqrMagnitude(line[nearest] - at)) nearest = i;
        node->Width = std::round(widths[nearest] * 10.0f) / 10.0f;
        if (const float dd = math::SqrMagnitude(at - line.front()); dd < nearestStart) {
            nearestStart = dd;
            start = node;
        }
    }
    track->StartWaypoint = start;
    const std::vector<Waypoint*> ring = Ring(*track);

    // The alternative track: the same nodes, moved sideways over one stretch.
    std::vector<const GameObject*> roots{environment, road, trackLive};
    if (d.AlternativeShifts != 0) {
        auto altOwner = std::make_unique<GameObject>("Alternative Track");
        Track* alternative = altOwner->AddComponent<Track>();
        GameObject* altObject = adoptTrack(std::move(altOwner));
        std::vector<Waypoint*> copies;
        for (size_t i = 0; i < ring.size(); ++i) {
            GameObject* copy = scene.CreateObject("Waypoint " + std::to_string(i), altObject);
            copy->GetTransform().SetPositionAndRotation(ring[i]->GetTransform().Position(), ring[i]->GetTransform().Rotation());
            copies.push_back(copy->AddComponent<Waypoint>());
            copies.back()->Width = ring[i]->Width;
        }
        for (size_t i = 0; i < copies.size(); ++i) copies[i]->Next = copies[(i + 1) % copies.size()];
        alternative->StartWaypoint = copies.front();
        const char* command = d.AlternativeShifts > 0 ? "Offset Right" : "Offset Left";
        for (size_t i = 0; i < copies.size(); ++i) {
            const float fraction = static_cast<float>(i) / static_cast<float>(copies.size());
            if (fraction < d.AlternativeFrom || fraction > d.AlternativeTo) continue;
            for (int k = 0; k < std::abs(d.AlternativeShifts); ++k)
                if (!Run(command, *copies[i]->GetGameObject())) return false;
        }
        roots.push_back(altObject);
    }

    Random::Seed(d.Seed);
    Scenery scenery(*section, d);
    scenery.Start(*track);
    scenery.TyreWalls();
    scenery.Lamps(d.Style.LampSpacingM);
    scenery.Bridges(d.Bridges);
    scenery.Water(d.Style.SeaLevelM);
    for (const circuits::Scatter& scatter : d.Style.Scenery) scenery.Scatter(scatter);
    scenery.WindowsSeenFromTheRoad(d.Style.FogEndM);
    GameObject* sceneryLive = scene.Adopt(scenery.Release());
    roots.push_back(sceneryLive);

    nlohmann::json doc = nlohmann::json::parse(SceneFile::Write(roots));
    for (auto& object : doc["objects"]) AddRenderers(object, d.Style);
    nlohmann::json level = doc;
    // The race itself (its manager, camera rig, default sun and message label) is shared by every circuit.
    level["objects"].push_back({{"prefab", "prefabs/Race.json"}, {"name", "Race"}});
    if (!WriteJson(folder + "/" + d.File, level)) return false;

    if (!views.empty()) {
        Vector3 lo = line.front(), hi = lo;
        for (const Vector3& p : line) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const std::string stem = d.File.substr(0, d.File.find('.'));
        nlohmann::json top = doc;
        const Vector3 mid = (lo + hi) * 0.5f;
        const float size = std::max((hi.z - lo.z) * 0.5f, (hi.x - lo.x) * 0.5f * 9.0f / 16.0f) * 1.1f + 40.0f;
        top["objects"].push_back(CameraObject("Top Camera", {mid.x, hi.y + 400.0f, mid.z}, {90, 0, 0}, true, size));
        nlohmann::json preview = doc;
        preview["objects"].push_back(CameraObject("Preview Camera", {-2.5f, line.front().y + 4.5f, -58.0f}, {5, 4, 0}, false, 0));
        if (!WriteJson(views + "/" + stem + "-top.json", top) || !WriteJson(views + "/" + stem + "-preview.json", preview)) return false;
        // Round the lap: from above the road a little behind each fifth of it, looking along it.
        for (int k = 1; k <= 4; ++k) {
            const size_t i = line.size() * static_cast<size_t>(k) / 5;
            const Vector3 t = math::Normalized(math::Horizontal(line[(i + 1) % line.size()] - line[i]));
            const Vector3 at = line[(i + line.size() - 8) % line.size()] + math::k_Up * 4.0f;
            nlohmann::json lap = doc;
            lap["objects"].push_back(CameraObject("Lap Camera", at, {8.0f, glm::degrees(std::atan2(t.x, t.z)), 0.0f}, false, 0));
            if (!WriteJson(views + "/" + stem + "-lap" + std::to_string(k) + ".json", lap)) return false;
        }
    }

    std::printf("%s: %s, %.0f m of road, %zu waypoints, climbs %.0f m\n", d.File.c_str(), d.Title.c_str(), lineLength, ring.size(),
                [&] {
                    float lo = line.front().y, hi = lo;
                    for (const Vector3& p : line) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
                    return hi - lo;
                }());
    SceneManager::UnloadScene(scene);
    return true;
}

bool WriteCatalogue(const std::vector<Design>& designs, const std::vector<float>& lengthsMetres, const std::string& folder) {
    std::string text = "{\"Levels\": [\n";
    for (size_t i = 0; i < designs.size(); ++i) {
        const std::string stem = designs[i].File.substr(0, designs[i].File.find('.'));
        // Whole metres: the level list shows tenths of a kilometre.
        const long length = std::lround(lengthsMetres[i]);
        text += "\t{\"SceneAssetPath\": \"levels/" + designs[i].File + "\", \"PreviewImageReference\": \"images/levels/" + stem +
                ".png\", \"LengthMetres\": " + std::to_string(length) + "}" + (i + 1 < designs.size() ? ",\n" : "\n");
    }
    text += "]}\n";
    CreateDirectories(folder);
    return WriteFileAtomic(folder + "/LevelManager.json", text);
}

} // namespace
} // namespace podium

int main(int argc, char** argv) {
    CLI::App app{"Lays out the game's circuits and writes their level files and the level catalogue"};
    std::string out = podium::Paths::AssetsDir();
    std::string views;
    app.add_option("--out", out, "assets folder: the level files and the catalogue go into its levels/")->capture_default_str();
    app.add_option("--views", views, "folder for scenes that look at each circuit from above and from its preview camera");
    CLI11_PARSE(app, argc, argv);
    const std::vector<podium::circuits::Design> designs = podium::circuits::AllDesigns();
    std::vector<float> lengths;
    for (const auto& design : designs) {
        lengths.push_back(0.0f);
        if (!podium::WriteCircuit(design, out + "/levels", views, lengths.back())) return 1;
    }
    return podium::WriteCatalogue(designs, lengths, out + "/levels") ? 0 : 1;
}
