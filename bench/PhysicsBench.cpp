// The physics step of a race: 6, 20 and 50 cars (a game prefab) driving round a closed
// circuit of about 2.5 km whose road and barriers are one triangle mesh, as the circuit levels
// build them. Each iteration is one fixed step (the cars' controllers, the raycast wheels, the
// Bullet step, contacts and the pose write-back).
#include "platform/assets/AssetLoader.h"
#include "platform/assets/MeshData.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/vehicle/CarController.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace podium {
namespace {

constexpr float k_RadiusX = 500.0f;   // an oval of about 2.5 km
constexpr float k_RadiusZ = 300.0f;
constexpr float k_RoadWidth = 16.0f;
constexpr int k_Segments = 1200;

Vector3 CentreLine(float t) {
    const float a = t * 2.0f * math::k_Pi;
    return {std::cos(a) * k_RadiusX, 0.0f, std::sin(a) * k_RadiusZ};
}

// Road surface plus a 1 m barrier on both edges.
std::shared_ptr<MeshData> CircuitMesh() {
    auto mesh = std::make_shared<MeshData>();
    for (int i = 0; i < k_Segments; ++i) {
        const float t = static_cast<float>(i) / k_Segments;
        const Vector3 p = CentreLine(t);
        const Vector3 tangent = math::Normalized(CentreLine(t + 1e-3f) - p);
        const Vector3 right = math::RightOf(tangent);
        const Vector3 left = p - right * (k_RoadWidth * 0.5f), rightEdge = p + right * (k_RoadWidth * 0.5f);
        mesh->Positions.insert(mesh->Positions.end(),
                               {left, rightEdge, left + math::k_Up, rightEdge + math::k_Up});
    }
    for (uint32_t i = 0; i < k_Segments; ++i) {
        const uint32_t a = i * 4, b = ((i + 1) % k_Segments) * 4;
        mesh->Indices.insert(mesh->Indices.end(), {a, b, a + 1, a + 1, b, b + 1});                 // road
        mesh->Indices.insert(mesh->Indices.end(), {a, a + 2, b, b, a + 2, b + 2});                 // left barrier
        mesh->Indices.insert(mesh->Indices.end(), {a + 1, b + 1, a + 3, a + 3, b + 1, b + 3});     // right barrier
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Steers each car along its own lane, a little further round the oval, at a steady speed (the
// bench measures the physics of a race, not a pile-up).
void Drive(const std::vector<CarController*>& cars) {
    for (size_t i = 0; i < cars.size(); ++i) {
        CarController* car = cars[i];
        const Vector3 p = car->GetTransform().Position();
        const float angle = std::atan2(p.z / k_RadiusZ, p.x / k_RadiusX);
        // Half a second ahead along the oval (its parameter runs slower where the oval is long).
        const float metresPerRadian = std::hypot(k_RadiusX * std::sin(angle), k_RadiusZ * std::cos(angle));
        const float lookAhead = std::max(10.0f, car->Speed() / 3.6f * 0.5f);
        const float t = (angle + lookAhead / metresPerRadian) / (2.0f * math::k_Pi);
        const Vector3 ahead = CentreLine(t);
        const Vector3 tangent = math::Normalized(CentreLine(t + 1e-3f) - ahead);
        const Vector3 target = ahead + math::RightOf(tangent) * (i % 2 ? 3.5f : -3.5f);
        const float steer = math::SignedAngle(car->GetTransform().Forward(), target - p, math::k_Up);
        car->SteerInput = std::clamp(steer / car->MaxSteerAngle(), -1.0f, 1.0f);
        car->GasInput = car->Speed() < 140.0f ? 0.8f : 0.0f;
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World::Reset();
    Scene& scene = SceneManager::CreateScene("Bench");
    GameObject* circuit = scene.CreateObject("Circuit");
    circuit->AddComponent<MeshFilter>()->SetMesh(CircuitMesh());
    circuit->AddComponent<MeshCollider>();
    std::vector<AssetHandle> handles;
    std::vector<CarController*> cars;
    for (int i = 0; i < count; ++i) {
        // A grid round the circuit, two abreast, cars facing the way the oval runs; one after the
        // other, so that every run builds the same scene.
        const float t = 0.004f * static_cast<float>(i / 2) * 2.0f + (i % 2) * 0.002f;
        const Vector3 p = CentreLine(t);
        const Vector3 tangent = math::Normalized(CentreLine(t + 1e-3f) - p);
        const Vector3 at = p + math::RightOf(tangent) * ((i % 2) ? 3.5f : -3.5f) + Vector3(0.0f, 0.5f, 0.0f);
        // One model for all: cars that pull alike keep their gaps (the bench drives no race).
        handles.push_back(AssetLoader::InstantiateAsync("models/cars/car2.json", at,
                                                        math::LookRotation(tangent)));
        if (!AssetLoader::WaitForCompletion(handles.back()) || !handles.back().Instance()) {
            state.SkipWithError(("cannot load a car: " + handles.back().Error()).c_str());
            return;
        }
        cars.push_back(handles.back().Instance()->GetComponent<CarController>());
    }
    const float step = Time::FixedDeltaTime();
    // Settle and get going before measuring.
    for (int i = 0; i < 240; ++i) {
        Drive(cars);
        World::Get().Frame(step);
    }
    for (auto _ : state) {
        Drive(cars);
        World::Get().Frame(step);
    }
    float speed = 0.0f;
    int offRoad = 0;
    for (CarController* car : cars) {
        speed += car->Speed();
        const Vector3 p = car->GetTransform().Position();
        const float t = std::atan2(p.z / k_RadiusZ, p.x / k_RadiusX) / (2.0f * math::k_Pi);
        if (math::Distance(math::Horizontal(p), CentreLine(t)) > k_RoadWidth || std::fabs(p.y) > 2.0f) ++offRoad;
    }
    state.counters["off_road"] = offRoad;
    state.counters["cars"] = static_cast<double>(count);
    state.counters["mean_kph"] = speed / static_cast<float>(count);
    state.SetItemsProcessed(state.iterations());
    for (AssetHandle& h : handles) AssetLoader::Release(h);
    World::Reset();
}
BENCHMARK(BM_PhysicsStep)->Arg(6)->Arg(20)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace podium
