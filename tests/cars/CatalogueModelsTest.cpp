#include "cars/CarId.h"
#include "cars/CarManager.h"

#include "platform/assets/AssetLoader.h"
#include "platform/assets/GltfImport.h"
#include "platform/assets/GltfModel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarModel.h"
#include "platform/vehicle/CarRig.h"
#include "platform/vehicle/WheelCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace podium {
namespace {

std::shared_ptr<CarManager> ShippedCatalogue() {
    SceneFile::ClearCache();
    std::string error;
    std::shared_ptr<CarManager> catalogue = CarManager::Load(CarManager::k_DefaultKey, error);
    EXPECT_NE(catalogue, nullptr) << error;
    if (catalogue) catalogue->Init();
    return catalogue;
}

// The models are generated from the catalogue's figures: every shipped model must carry the
// identity and the figures its catalogue entry gives, or purchases and the garage's bars drift.
TEST(CarCatalogueModels, EveryShippedModelMatchesItsEntry) {
    std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    int checked = 0;
    std::set<std::string> guids, references;
    for (int32_t i = 0; i < catalogue->CarCount(); ++i) {
        const CarInfo& car = catalogue->GetCar(i);
        SCOPED_TRACE(car.Reference);
        EXPECT_TRUE(guids.insert(car.Guid).second) << "two cars share an identity";
        EXPECT_TRUE(references.insert(car.Reference).second) << "two cars share a model";
        const std::optional<std::string> path = Paths::AssetPath(car.Reference);
        ASSERT_TRUE(path.has_value());
        if (!FileExists(*path)) continue;
        std::string error;
        std::unique_ptr<GameObject> model = SceneFile::InstantiateTemplate(car.Reference, error);
        ASSERT_NE(model, nullptr) << error;
        const CarId* id = model->GetComponentInChildren<CarId>(true);
        ASSERT_NE(id, nullptr) << "a car model carries its identity";
        EXPECT_EQ(id->Value(), car.Guid);
        const CarController* controller = model->GetComponentInChildren<CarController>(true);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->MaxSpeedKph, car.MaxSpeedKph);
        EXPECT_EQ(controller->EngineTorque, car.EngineTorque);
        EXPECT_EQ(controller->BrakeTorque, car.BrakeTorque);
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no car model has been generated yet";
    EXPECT_EQ(checked, catalogue->CarCount()) << "some catalogue entries have no model";
}

// Dearer cars are faster ones: along the display order (and so the prices) the top speed climbs
// with every car, and the last car outdoes the first in power and brakes by far.
TEST(CarCatalogueModels, ThePriceLadderIsAPerformanceLadder) {
    std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_GE(catalogue->CarCount(), 12);
    for (int32_t i = 1; i < catalogue->CarCount(); ++i) {
        SCOPED_TRACE(catalogue->GetCar(i).Name);
        EXPECT_GT(catalogue->GetCar(i).MaxSpeedKph, catalogue->GetCar(i - 1).MaxSpeedKph);
        EXPECT_GT(CarManager::GetPrice(i), CarManager::GetPrice(i - 1));
    }
    const CarInfo& first = catalogue->GetCar(0);
    const CarInfo& last = catalogue->GetCar(catalogue->CarCount() - 1);
    EXPECT_GE(last.EngineTorque, 3.0f * first.EngineTorque);
    EXPECT_GE(last.BrakeTorque, 3.0f * first.BrakeTorque);
}

// What a car's .glb holds, read straight from the file its prefab names.
struct ShippedModel {
    Model Data;
    const ModelMesh* Mesh(const ModelNode& node) const {
        return node.Mesh >= 0 ? &Data.Meshes[static_cast<size_t>(node.Mesh)] : nullptr;
    }
    const ModelNode* Node(std::string_view name) const {
        const int i = Data.FindNode(std::string(name));
        return i >= 0 ? &Data.Nodes[static_cast<size_t>(i)] : nullptr;
    }
    // Where the node sits in the model's frame, through its parents.
    std::optional<Vector3> Place(std::string_view name) const {
        const int target = Data.FindNode(std::string(name));
        std::optional<Vector3> found;
        const std::function<void(int, const Vector3&, const Quaternion&)> walk = [&](int i, const Vector3& at,
                                                                                      const Quaternion& turn) {
            const ModelNode& n = Data.Nodes[static_cast<size_t>(i)];
            const Vector3 p = at + turn * n.Position;
            if (i == target) found = p;
            for (int child : n.Children) walk(child, p, turn * n.Rotation);
        };
        for (int root : Data.Roots) walk(root, Vector3(0.0f), math::Identity());
        return found;
    }
    int Material(const std::string& name) const {
        for (size_t i = 0; i < Data.Materials.size(); ++i)
            if (Data.Materials[i].Name == name) return static_cast<int>(i);
        return -1;
    }
};

bool ReadShippedModel(const std::string& prefabKey, ShippedModel& out, std::string& error) {
    const std::optional<std::string> prefabPath = Paths::AssetPath(prefabKey);
    const std::optional<std::string> prefab = prefabPath ? ReadFile(*prefabPath) : std::nullopt;
    if (!prefab) {
        error = "no prefab";
        return false;
    }
    const std::string modelKey = nlohmann::json::parse(*prefab)["objects"][0].value("prefab", "");
    const std::optional<std::string> modelPath = Paths::AssetPath(modelKey);
    const std::optional<std::string> bytes = modelPath ? ReadFile(*modelPath) : std::nullopt;
    if (!bytes) {
        error = "no model " + modelKey;
        return false;
    }
    return GltfImport::ReadGlb(*bytes, out.Data, error);
}

float Brightness(const Color& c) { return c.r + c.g + c.b; }

// Runs `check` over every catalogue car's model as its .glb holds it.
void ForEachShippedModel(const std::function<void(const ShippedModel&)>& check) {
    std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    for (int32_t i = 0; i < catalogue->CarCount(); ++i) {
        const CarInfo& car = catalogue->GetCar(i);
        SCOPED_TRACE(car.Name);
        ShippedModel model;
        std::string error;
        ASSERT_TRUE(ReadShippedModel(car.Reference, model, error)) << error;
        check(model);
    }
}

// Every car is drawn as the game and the renderer expect: glass apart from the paint, lamps that
// glow, a livery of two colours, round wheels with a rim in arches that clear them, and
// proportions that cannot tip over. The body shades smoothly where it is round and breaks at
// its creases.
TEST(CarCatalogueModels, EveryShippedModelIsBuiltToRace) {
    ForEachShippedModel([](const ShippedModel& model) {
        const ModelNode* bodyNode = model.Node(car_model::k_Body);
        ASSERT_NE(bodyNode, nullptr);
        const ModelMesh* body = model.Mesh(*bodyNode);
        ASSERT_NE(body, nullptr);
        const MeshData& shell = *body->Data;
        auto bodyUses = [&](const std::string& name) {
            const int material = model.Material(name);
            return std::find(body->Materials.begin(), body->Materials.end(), material) != body->Materials.end();
        };
        for (const char* name : {"Paint", "Accent", "Glass", "Headlight", "Taillight"}) EXPECT_TRUE(bodyUses(name)) << name;
        const int paint = model.Material("Paint"), accent = model.Material("Accent");
        ASSERT_GE(paint, 0);
        ASSERT_GE(accent, 0);
        const Color a = model.Data.Materials[static_cast<size_t>(paint)].BaseColor;
        const Color b = model.Data.Materials[static_cast<size_t>(accent)].BaseColor;
        EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.3f) << "two colours that tell apart";
        for (const char* lamp : {"Headlight", "Taillight"}) {
            const int m = model.Material(lamp);
            ASSERT_GE(m, 0);
            EXPECT_GT(Brightness(model.Data.Materials[static_cast<size_t>(m)].Emission), 0.5f) << lamp << " lights up";
        }

        // Smooth where round: most points of the shell carry one normal in every face they
        // belong to; creases (sills, arches, lamps) split some.
        std::map<std::tuple<int, int, int>, std::vector<Vector3>> normalsAt;
        for (size_t v = 0; v < shell.Positions.size(); ++v) {
            const Vector3 p = shell.Positions[v] * 1000.0f;
            normalsAt[{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), static_cast<int>(std::lround(p.z))}]
                .push_back(shell.Normals[v]);
        }
        size_t smooth = 0;
        for (const auto& [at, normals] : normalsAt) {
            const Vector3 first = normals[0];
            if (std::all_of(normals.begin(), normals.end(), [first](const Vector3& n) { return glm::dot(n, first) > 0.999f; }))
                ++smooth;
        }
        const float smoothShare = static_cast<float>(smooth) / static_cast<float>(normalsAt.size());
        EXPECT_GT(smoothShare, 0.4f) << "a smoothly shaded body";
        EXPECT_LT(smoothShare, 0.95f) << "with its creases";

        float bodyTop = -1e9f, bodyBottom = 1e9f;
        for (const Vector3& p : shell.Positions) {
            bodyTop = std::max(bodyTop, p.y);
            bodyBottom = std::min(bodyBottom, p.y);
        }
        std::vector<Vector3> wheelCentres;
        for (std::string_view name : car_model::k_Wheels) {
            SCOPED_TRACE(std::string(name));
            const ModelNode* wheelNode = model.Node(name);
            ASSERT_NE(wheelNode, nullptr);
            const ModelMesh* wheel = model.Mesh(*wheelNode);
            ASSERT_NE(wheel, nullptr);
            EXPECT_GE(wheel->Materials.size(), 2u) << "tyre and rim";
            const MeshData& w = *wheel->Data;
            const float radius = std::max(w.BoundsMax.y, w.BoundsMax.z);
            const float halfWidth = (w.BoundsMax.x - w.BoundsMin.x) * 0.5f;
            // Round: the tread is a ring of many corners.
            std::set<int> treadAngles;
            for (const Vector3& p : w.Positions)
                if (std::hypot(p.y, p.z) > radius - 1e-3f)
                    treadAngles.insert(static_cast<int>(std::lround(std::atan2(p.z, p.y) * math::k_Rad2Deg * 10.0f)));
            EXPECT_GE(treadAngles.size(), 16u);
            const Vector3 c = wheelNode->Position;
            wheelCentres.push_back(c);
            EXPECT_NEAR(c.y - radius, -testing::k_OriginHeight, 0.01f) << "stands on the road";
            // In its arch: no part of the shell inside the tyre, and the arch close over it.
            size_t inside = 0;
            float archClearance = 1e9f;
            for (const Vector3& p : shell.Positions) {
                const float d = std::hypot(p.y - c.y, p.z - c.z);
                if (std::fabs(p.x - c.x) <= halfWidth && d < radius + 0.01f) ++inside;
                // The arch's edge as seen from the side: over the tyre, or outboard of it.
                const bool besideOrOver = std::fabs(p.x) > std::fabs(c.x) - halfWidth;
                if (besideOrOver && p.y > c.y + radius * 0.7f) archClearance = std::min(archClearance, d - radius);
            }
            EXPECT_EQ(inside, 0u) << "the body cuts into the tyre";
            EXPECT_LT(archClearance, 0.15f) << "a gap over the wheel";
        }
        ASSERT_EQ(wheelCentres.size(), 4u);
        const float track = wheelCentres[1].x - wheelCentres[0].x;
        const float height = bodyTop + testing::k_OriginHeight;
        EXPECT_LT(height, 1.2f * track) << "tall and narrow";
        EXPECT_GT(bodyBottom + testing::k_OriginHeight, 0.08f) << "the floor clears the road";
        // The weight sits where a car of its shape carries it, low enough for the track to hold it
        // up in any bend its tyres can take.
        const std::optional<Vector3> com = model.Place(car_model::k_CentreOfMass);
        ASSERT_TRUE(com.has_value());
        const float comHeight = com->y + testing::k_OriginHeight;
        EXPECT_GT(comHeight, 0.3f);
        EXPECT_LT(comHeight, 0.7f);
        EXPECT_GT(track / (2.0f * comHeight), 1.15f) << "tips before it slides";
    });
}

// The faces of a car's meshes in the model's frame, each wound to face where cross(b - a, c - a)
// points, as the renderer culls them.
struct Face {
    Vector3 A, B, C;
};

// The meshes the view draws near the car, or far from it (the far level of detail).
std::vector<Face> DrawnFaces(const ShippedModel& model, bool far = false) {
    std::vector<Face> faces;
    for (const ModelNode& node : model.Data.Nodes) {
        const ModelMesh* mesh = model.Mesh(node);
        if (!mesh || node.Name == car_model::k_Hull || node.Drawing.ShadowOnly) continue;
        const bool drawnFar = node.Drawing.MaxViewDistance <= 0.0f;
        const bool drawnNear = node.Drawing.MinViewDistance <= 0.0f;
        if (far ? !drawnFar : !drawnNear) continue;
        // The car's parts hang straight off its root.
        auto place = [&](const Vector3& p) { return node.Position + node.Rotation * (p * node.Scale); };
        const MeshData& data = *mesh->Data;
        for (size_t i = 0; i + 2 < data.Indices.size(); i += 3)
            faces.push_back({place(data.Positions[data.Indices[i]]), place(data.Positions[data.Indices[i + 1]]),
                             place(data.Positions[data.Indices[i + 2]])});
    }
    return faces;
}

// Pixels where a camera at `eye`, looking at `target`, sees the inside of the model first: a hole,
// through which the renderer (culling faces turned away) shows what lies behind the car.
// A small depth buffer of its own, with the garage's field of view and picture size.
int HolePixels(const std::vector<Face>& faces, const Vector3& eye, const Vector3& target) {
    constexpr int k_Width = 1280, k_Height = 720;
    constexpr float k_FieldOfViewDeg = 50.0f;
    constexpr float k_TieM = 0.002f;   // a face turned away must lie this much nearer to show
    const Vector3 forward = glm::normalize(target - eye);
    const Vector3 right = glm::normalize(glm::cross(forward, Vector3(0, 1, 0)));
    const Vector3 up = glm::cross(right, forward);
    const float focal = 0.5f * static_cast<float>(k_Height) / std::tan(0.5f * k_FieldOfViewDeg * math::k_Deg2Rad);
    std::vector<float> depth(static_cast<size_t>(k_Width * k_Height), 1e9f);
    std::vector<uint8_t> inside(depth.size(), 0);
    for (const Face& f : faces) {
        const bool turnedAway = glm::dot(glm::cross(f.B - f.A, f.C - f.A), f.A - eye) >= 0.0f;
        Vector3 s[3];
        const Vector3* corners[3] = {&f.A, &f.B, &f.C};
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = *corners[k] - eye;
            const float z = glm::dot(v, forward);
            s[k] = {0.5f * k_Width + focal * glm::dot(v, right) / z, 0.5f * k_Height - focal * glm::dot(v, up) / z, z};
        }
        auto edge = [](const Vector3& a, const Vector3& b, float x, float y) {
            return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        };
        const float area = edge(s[0], s[1], s[2].x, s[2].y);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(k_Width - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(k_Height - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                const float w0 = edge(s[1], s[2], px, py) / area, w1 = edge(s[2], s[0], px, py) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float z = 1.0f / (w0 / s[0].z + w1 / s[1].z + w2 / s[2].z);
                const size_t at = static_cast<size_t>(y * k_Width + x);
                const bool nearer = turnedAway ? z < depth[at] - k_TieM : z < depth[at] + (inside[at] ? k_TieM : 0.0f);
                if (!nearer) continue;
                depth[at] = z;
                inside[at] = turnedAway ? 1 : 0;
            }
    }
    return static_cast<int>(std::count(inside.begin(), inside.end(), uint8_t{1}));
}

// Hole pixels in views from all round the car at `distance` and these heights above the road.
void ExpectNoHoleFromAllRound(const std::vector<Face>& faces, float distance, std::initializer_list<float> heights) {
    ASSERT_FALSE(faces.empty());
    const float road = -testing::k_OriginHeight;
    const Vector3 target(0.0f, road + 0.6f, 0.0f);
    for (float height : heights)
        for (int step = 0; step < 16; ++step) {
            const float turn = 2.0f * math::k_Pi * static_cast<float>(step) / 16.0f;
            const Vector3 eye(distance * std::sin(turn), road + height, distance * std::cos(turn));
            EXPECT_EQ(HolePixels(faces, eye, target), 0) << "from " << distance << " m away, " << height << " m up, "
                                                        << 22.5f * static_cast<float>(step) << " degrees round from the front";
        }
}

// The models leave out faces no camera sees (the backs of lamps and spokes, the floor's many
// strips). From every side, as low as the garage's camera goes and as high as the chase camera
// rides, no view looks into a car through a face left out; nor into the far body from where it
// takes over, up to a view from high above the road.
TEST(CarCatalogueModels, NoCameraSeesIntoACar) {
    ForEachShippedModel([&](const ShippedModel& model) {
        ExpectNoHoleFromAllRound(DrawnFaces(model), 6.5f, {0.8f, 1.5f, 2.5f});
        float farFrom = 0.0f;
        for (const ModelNode& node : model.Data.Nodes) farFrom = std::max(farFrom, node.Drawing.MinViewDistance);
        EXPECT_GT(farFrom, 0.0f) << "a far body";
        ExpectNoHoleFromAllRound(DrawnFaces(model, true), farFrom, {1.5f, 2.5f, 8.0f});
    });
}

class CatalogueCarsTest : public testing::EngineTest {};

// Every car the catalogue offers comes through it as the race spawns it, settles on its four
// wheels and drives: a straight run at full throttle reaches a fair speed with the wheels on the
// road, and the dearest car leaves the cheapest behind; then a swerve to full lock tips none over.
TEST_F(CatalogueCarsTest, EveryCarSpawnsThroughTheCatalogueAndDrives) {
    std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    Scene& scene = MakeScene();
    testing::MakeRoad(scene, 2000.0f, 400.0f);
    std::vector<AssetHandle> handles;
    for (int32_t i = 0; i < catalogue->CarCount(); ++i)
        handles.push_back(catalogue->InstantiateCarAsync(i, {-120.0f + 12.0f * static_cast<float>(i), 0.6f, 0.0f}, math::Identity()));
    std::vector<CarController*> cars;
    for (size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(catalogue->GetCar(static_cast<int32_t>(i)).Name);
        ASSERT_TRUE(AssetLoader::WaitForCompletion(handles[i])) << handles[i].Error();
        auto* car = handles[i].Instance()->GetComponent<CarController>();
        ASSERT_NE(car, nullptr);
        car->ExternalControl = true;
        cars.push_back(car);
    }
    Frames(90);
    std::vector<float> startX;
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(catalogue->GetCar(static_cast<int32_t>(i)).Name);
        ASSERT_EQ(cars[i]->WheelColliders().size(), 4u);
        for (WheelCollider* wheel : cars[i]->WheelColliders()) EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_GT(cars[i]->GetTransform().Up().y, 0.99f);
        EXPECT_LT(cars[i]->Speed(), 1.0f) << "stands still";
        startX.push_back(cars[i]->GetTransform().Position().x);
        cars[i]->GasInput = 1.0f;
    }
    Frames(60 * 8);
    for (size_t i = 0; i < cars.size(); ++i) {
        const CarInfo& info = catalogue->GetCar(static_cast<int32_t>(i));
        SCOPED_TRACE(info.Name);
        EXPECT_GT(cars[i]->Speed(), 80.0f);
        EXPECT_LT(cars[i]->Speed(), info.MaxSpeedKph + 5.0f);
        EXPECT_NEAR(cars[i]->GetTransform().Position().x, startX[i], 1.5f) << "drives straight";
        EXPECT_GT(cars[i]->GetTransform().Up().y, 0.98f);
        for (WheelCollider* wheel : cars[i]->WheelColliders()) EXPECT_TRUE(wheel->IsGrounded());
    }
    EXPECT_GT(cars.back()->Speed(), 1.2f * cars.front()->Speed());
    // A swerve to full lock at speed: every car slides or turns, none of them, the tall ones
    // neither, tips over.
    std::vector<float> lowestUp(cars.size(), 1.0f);
    for (CarController* car : cars) car->SteerInput = 1.0f;
    for (int f = 0; f < 60 * 3; ++f) {
        Frames(1);
        for (size_t i = 0; i < cars.size(); ++i) lowestUp[i] = std::min(lowestUp[i], cars[i]->GetTransform().Up().y);
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(catalogue->GetCar(static_cast<int32_t>(i)).Name);
        EXPECT_GT(lowestUp[i], 0.9f) << "leant over past 25 degrees";
    }
    for (AssetHandle& h : handles) AssetLoader::Release(h);
}

// Cars of every shape bump: each car runs into the back of its neighbours in the catalogue, and
// the lowest nose into the tallest tails and back, at 60 km/h more than the car ahead. The car
// ahead is pushed along; neither climbs the other, takes off or turns over.
TEST_F(CatalogueCarsTest, RearEndingAnyShapeOfCarPushesWithoutLaunching) {
    std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    const int32_t last = catalogue->CarCount() - 1;
    std::vector<std::pair<int32_t, int32_t>> pairs = {{last, 0}, {0, last}, {last, 1}, {1, last}};   // chaser, leader
    for (int32_t i = 0; i < last; ++i) {
        pairs.push_back({i, i + 1});
        pairs.push_back({i + 1, i});
    }
    Scene& scene = MakeScene();
    constexpr float k_LaneWidthM = 16.0f;
    testing::MakeRoad(scene, 2000.0f, k_LaneWidthM * static_cast<float>(pairs.size() + 2));
    struct Run {
        CarController* Chaser = nullptr;
        CarController* Leader = nullptr;
        float RestHeight = 0.0f, Highest = 0.0f, LowestUp = 1.0f;
    };
    std::vector<AssetHandle> handles;
    std::vector<Run> runs(pairs.size());
    auto spawn = [&](int32_t car, float x, float z) {
        handles.push_back(catalogue->InstantiateCarAsync(car, {x, 0.6f, z}, math::Identity()));
        EXPECT_TRUE(AssetLoader::WaitForCompletion(handles.back())) << handles.back().Error();
        auto* controller = handles.back().Instance()->GetComponent<CarController>();
        controller->ExternalControl = true;
        return controller;
    };
    for (size_t k = 0; k < pairs.size(); ++k) {
        const float x = k_LaneWidthM * (static_cast<float>(k) - static_cast<float>(pairs.size()) * 0.5f);
        runs[k].Leader = spawn(pairs[k].second, x, 30.0f);
        runs[k].Chaser = spawn(pairs[k].first, x, 0.0f);
    }
    Frames(60);
    for (Run& run : runs) {
        run.Chaser->Rigid()->SetVelocity({0.0f, 0.0f, 120.0f / 3.6f});
        run.Leader->Rigid()->SetVelocity({0.0f, 0.0f, 60.0f / 3.6f});
        run.Chaser->GasInput = 1.0f;
        run.Leader->GasInput = 0.5f;
        run.RestHeight = std::max(run.Leader->GetTransform().Position().y, run.Chaser->GetTransform().Position().y);
    }
    for (int f = 0; f < 240; ++f) {
        Frames(1);
        for (Run& run : runs)
            for (CarController* car : {run.Leader, run.Chaser}) {
                run.Highest = std::max(run.Highest, car->GetTransform().Position().y);
                run.LowestUp = std::min(run.LowestUp, car->GetTransform().Up().y);
            }
    }
    for (size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(catalogue->GetCar(pairs[k].first).Name + " into " + catalogue->GetCar(pairs[k].second).Name);
        EXPECT_LT(runs[k].Highest - runs[k].RestHeight, 0.3f) << "took off";
        EXPECT_GT(runs[k].LowestUp, 0.85f) << "turned over";
        EXPECT_GT(runs[k].Leader->GetTransform().Position().z, 40.0f) << "pushed along";
    }
    for (AssetHandle& h : handles) AssetLoader::Release(h);
}

} // namespace
} // namespace podium
