// podium-circuits: lays out the game's circuits and writes their level files. A circuit is a
// closed road given by control points and widths (its meshes are rebuilt from them at load), a
// track whose waypoint chain the "Generate Waypoints" authoring command makes from the road's
// centre line, an alternative track that takes another line through one stretch, and scenery.
//   podium-circuits [--out assets/levels]
#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/MeshCollider.h"
#include "track/Track.h"
#include "track/Waypoint.h"
#include "track/authoring/AuthoringCommands.h"
#include "track/road/PropMesh.h"
#include "track/road/RoadSection.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace podium {
namespace {

struct ControlPoint {
    float X, Z, Width;
};

// Clockwise seen from above. The main straight runs up x = 0 to a long fast right-hander, the
// back straight comes down the east side through a left-right chicane into a hairpin, the
// infield climbs back north, turns west and south through two slower bends, and the last
// right-hander leads onto the main straight again. Wider on the straight and in the hairpin,
// narrower through the chicane and the infield.
const std::vector<ControlPoint> k_Circuit1{
    {0, -180, 14},  {0, 0, 14},      {0, 150, 14},    {8, 260, 13},    {50, 330, 12},   {150, 362, 12},
    {255, 342, 12}, {325, 275, 12},  {345, 180, 12},  {343, 120, 11},  {330, 95, 10},   {352, 65, 10},
    {345, 30, 11},  {335, -80, 12},  {322, -140, 13}, {312, -172, 14}, {297, -184, 14}, {282, -174, 14},
    {276, -145, 13}, {272, -60, 12}, {262, 40, 12},   {225, 88, 11},   {165, 92, 10},   {135, 55, 10},
    {130, -60, 11}, {120, -200, 12}, {90, -270, 12},  {45, -295, 12},  {10, -265, 13},
};

// The finish line stands where the main straight crosses z = 0, with 180 m of straight behind it.
const Vector3 k_FinishLine{0.0f, 0.0f, 0.0f};
// The alternative line cuts 4 m inside through the long right-hander at the top of the circuit.
constexpr float k_AlternativeFromZ = 285.0f;
constexpr int k_AlternativeShifts = 2;   // "Offset Right" runs of 2 m each

GameObject* AddChild(GameObject& parent, const std::string& name) {
    return parent.AdoptChild(std::make_unique<GameObject>(name));
}

std::unique_ptr<GameObject> MakeRoad() {
    auto road = std::make_unique<GameObject>("Road");
    auto* section = road->AddComponent<RoadSection>();
    for (const ControlPoint& p : k_Circuit1) {
        section->ControlPoints.emplace_back(p.X, 0.0f, p.Z);
        section->Widths.push_back(p.Width);
    }
    section->Width = 12.0f;
    section->AddColliders = false;   // declared below, with friction fit for each part
    section->GroundMargin = 120.0f;
    const struct {
        const char* Name;
        float Friction;
    } parts[] = {{RoadSection::k_SurfaceName, 1.0f}, {RoadSection::k_KerbsName, 0.9f},
                 // Low friction so that a car scrapes along a barrier instead of climbing it.
                 {RoadSection::k_BarriersName, 0.2f}, {RoadSection::k_GroundName, 0.7f}};
    for (const auto& part : parts) {
        GameObject* child = AddChild(*road, part.Name);
        child->AddComponent<MeshFilter>();
        child->AddComponent<MeshCollider>()->Friction = part.Friction;
    }
    return road;
}

std::unique_ptr<GameObject> MakeScenery(const std::vector<Vector3>& line) {
    auto scenery = std::make_unique<GameObject>("Scenery");
    // Two grandstands on the outside of the main straight, facing it.
    for (float z : {-75.0f, 75.0f}) {
        GameObject* stand = AddChild(*scenery, "Grandstand");
        stand->GetTransform().LocalPosition = {-18.0f, 0.0f, z};
        stand->GetTransform().LocalRotation = math::Euler(0, -90, 0);
        stand->AddComponent<MeshFilter>();
        stand->AddComponent<PropMesh>()->Kind = "Stand";
    }
    // Trees scattered over the ground, kept well clear of the road and its barriers.
    Random::Seed(20240601);
    Vector3 lo = line.front(), hi = line.front();
    for (const Vector3& p : line) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    int placed = 0;
    for (int attempt = 0; attempt < 4000 && placed < 160; ++attempt) {
        const Vector3 at(Random::Range(lo.x - 100.0f, hi.x + 100.0f), 0.0f, Random::Range(lo.z - 100.0f, hi.z + 100.0f));
        bool clear = true;
        for (const Vector3& p : line)
            if (math::SqrMagnitude(math::Horizontal(p - at)) < 24.0f * 24.0f) {
                clear = false;
                break;
            }
        if (!clear) continue;
        GameObject* tree = AddChild(*scenery, "Tree");
        tree->GetTransform().LocalPosition = at;
        tree->GetTransform().LocalRotation = math::Euler(0, Random::Range(0.0f, 360.0f), 0);
        tree->GetTransform().LocalScale = Vector3(Random::Range(0.8f, 1.4f));
        tree->AddComponent<MeshFilter>();
        tree->AddComponent<PropMesh>()->Kind = "Tree";
        ++placed;
    }
    return scenery;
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

// Renderers by type name, so the level says how each mesh is drawn.
void AddRenderers(nlohmann::json& object) {
    bool hasMesh = false;
    for (const auto& c : object.value("components", nlohmann::json::array())) hasMesh |= c.value("type", "") == "MeshFilter";
    if (hasMesh) {
        const bool ground = object.value("name", "") == RoadSection::k_GroundName;
        object["components"].push_back({{"type", "MeshRenderer"},
                                         {"Materials", {{{"VertexColors", true}, {"Smoothness", ground ? 0.0 : 0.2}}}},
                                         {"CastShadows", !ground}});
    }
    if (object.contains("children"))
        for (auto& child : object["children"]) AddRenderers(child);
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

bool WriteCircuit1(const std::string& path) {
    Scene& scene = SceneManager::CreateScene("Circuit 1");
    GameObject* road = scene.Adopt(MakeRoad());
    auto* section = road->GetComponent<RoadSection>();

    auto trackObject = std::make_unique<GameObject>("Track");
    Track* track = trackObject->AddComponent<Track>();
    track->TrackSections = {{road, false}};
    GameObject* trackLive = scene.Adopt(std::move(trackObject));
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
        if (const float d = math::SqrMagnitude(at - k_FinishLine); d < nearestStart) {
            nearestStart = d;
            start = node;
        }
    }
    track->StartWaypoint = start;

    // The alternative track: the same nodes, but shifted inside over the top right-hander.
    GameObject* altObject = scene.CreateObject("Alternative Track");
    Track* alternative = altObject->AddComponent<Track>();
    const std::vector<Waypoint*> ring = Ring(*track);
    std::vector<Waypoint*> copies;
    for (size_t i = 0; i < ring.size(); ++i) {
        GameObject* copy = scene.CreateObject("Waypoint " + std::to_string(i), altObject);
        copy->GetTransform().SetPositionAndRotation(ring[i]->GetTransform().Position(), ring[i]->GetTransform().Rotation());
        copies.push_back(copy->AddComponent<Waypoint>());
        copies.back()->Width = ring[i]->Width;
    }
    for (size_t i = 0; i < copies.size(); ++i) copies[i]->Next = copies[(i + 1) % copies.size()];
    alternative->StartWaypoint = copies.front();
    for (Waypoint* node : copies)
        if (node->GetTransform().Position().z > k_AlternativeFromZ)
            for (int k = 0; k < k_AlternativeShifts; ++k)
                if (!Run("Offset Right", *node->GetGameObject())) return false;

    GameObject* scenery = scene.Adopt(MakeScenery(line));

    std::vector<const GameObject*> roots{road, trackLive, altObject, scenery};
    nlohmann::json doc = nlohmann::json::parse(SceneFile::Write(roots));
    for (auto& object : doc["objects"]) AddRenderers(object);
    // The race itself (its manager, camera rig, sun and message label) is shared by every circuit.
    doc["objects"].push_back({{"prefab", "prefabs/Race.json"}, {"name", "Race"}});
    CreateDirectories(path.substr(0, path.find_last_of('/')));
    std::string text;
    WriteCompact(doc, text, 0);
    if (!WriteFileAtomic(path, text + "\n")) {
        std::fprintf(stderr, "podium-circuits: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %.0f m of road, %zu waypoints\n", path.c_str(), section->SampleCenterLine().Length, ring.size());
    SceneManager::UnloadScene(scene);
    return true;
}

} // namespace
} // namespace podium

int main(int argc, char** argv) {
    CLI::App app{"Lays out the game's circuits and writes their level files"};
    std::string out = podium::Paths::AssetsDir() + "/levels";
    app.add_option("--out", out, "folder for the level files")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    return podium::WriteCircuit1(out + "/circuit1.json") ? 0 : 1;
}
