#pragma once
// A plain drivable car for tests and benchmarks of the race's per-car components: a box body on
// four wheel colliders with a car controller and a position tracker, and flat ground to drive on.
// Only engine headers here, so that the benchmarks can use it too.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/WheelCollider.h"
#include "track/PositionTracker.h"

#include <functional>
#include <memory>
#include <string>

namespace podium::testing {

// A static slab 2 km square whose top is at y = 0.
inline GameObject* AddGround(Scene& scene) {
    auto ground = std::make_unique<GameObject>("Ground");
    BoxCollider* box = ground->AddComponent<BoxCollider>();
    box->Size = Vector3(2000.0f, 1.0f, 2000.0f);
    box->Center = Vector3(0.0f, -0.5f, 0.0f);
    box->Friction = 1.0f;
    return scene.Adopt(std::move(ground));
}

// A static wall: a box of `size` centred at `centre`.
inline GameObject* AddWall(Scene& scene, const Vector3& centre, const Vector3& size) {
    auto wall = std::make_unique<GameObject>("Wall");
    wall->GetTransform().LocalPosition = centre;
    wall->AddComponent<BoxCollider>()->Size = size;
    return scene.Adopt(std::move(wall));
}

struct TestCarParts {
    GameObject* Car = nullptr;
    Rigidbody* Body = nullptr;
    CarController* Controller = nullptr;
    PositionTracker* Tracker = nullptr;
};

// The car's origin sits on the ground between its wheels. Components are added in the order a
// car model carries them; `extra` adds more (driver, respawn, nitro) before the car goes live.
inline TestCarParts AddTestCar(Scene& scene, const Vector3& position, const Vector3& forward,
                               const std::function<void(GameObject&)>& extra, const std::string& name = "Car") {
    auto car = std::make_unique<GameObject>(name);
    car->GetTransform().LocalPosition = position + Vector3(0.0f, 0.05f, 0.0f);
    car->GetTransform().LocalRotation = math::LookRotation(forward);
    TestCarParts parts;
    parts.Body = car->AddComponent<Rigidbody>();
    parts.Body->Mass = 1200.0f;
    parts.Body->CenterOfMass = Vector3(0.0f, 0.35f, 0.0f);
    BoxCollider* shell = car->AddComponent<BoxCollider>();
    shell->Size = Vector3(1.8f, 0.8f, 4.2f);
    shell->Center = Vector3(0.0f, 0.8f, 0.0f);
    struct WheelPlace { const char* name; float x, z; bool front; };
    const WheelPlace places[] = {
        {"Wheel FL", -0.8f, 1.3f, true}, {"Wheel FR", 0.8f, 1.3f, true},
        {"Wheel RL", -0.8f, -1.3f, false}, {"Wheel RR", 0.8f, -1.3f, false},
    };
    for (const WheelPlace& p : places) {
        auto wheel = std::make_unique<GameObject>(p.name);
        wheel->GetTransform().LocalPosition = Vector3(p.x, 0.45f, p.z);
        WheelCollider* collider = wheel->AddComponent<WheelCollider>();
        collider->Steers = p.front;
        collider->Drives = !p.front;
        car->AdoptChild(std::move(wheel));
    }
    parts.Controller = car->AddComponent<CarController>();
    parts.Tracker = car->AddComponent<PositionTracker>();
    extra(*car);
    parts.Car = scene.Adopt(std::move(car));
    return parts;
}

inline TestCarParts AddTestCar(Scene& scene, const Vector3& position, const Vector3& forward) {
    return AddTestCar(scene, position, forward, [](GameObject&) {});
}

} // namespace podium::testing
