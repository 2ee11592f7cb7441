#pragma once
// A car built in code for the vehicle tests, laid out as the shipped car models are: the origin
// 0.55 m above the road, a centre of mass half a metre below it (as the vehicle set-up leaves it),
// a box body, four wheels and wheel colliders made by the controller; on a long flat road.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"

#include <string>

namespace podium::testing {

struct CarTuning {
    float MaxSpeedKph = 220.0f;
    float EngineTorque = 450.0f;
    float BrakeTorque = 4000.0f;
    float Mass = 1300.0f;
};

inline GameObject* MakeRoad(Scene& scene, float length = 6000.0f, float width = 60.0f) {
    GameObject* road = scene.CreateObject("Road");
    road->GetTransform().LocalPosition = {0.0f, -0.5f, length * 0.5f - 100.0f};
    auto* box = road->AddComponent<BoxCollider>();
    box->Size = {width, 1.0f, length};
    box->Friction = 1.0f;  // tarmac, as the circuits give their roads
    return road;
}

inline constexpr float k_OriginHeight = 0.55f;

// `standingAt` is where the car's wheels touch (y: how far above the road they start).
inline CarController* MakeCar(Scene& scene, const Vector3& standingAt, const CarTuning& tuning = {},
                              const std::string& name = "Car") {
    GameObject* car = scene.CreateObject(name);
    car->GetTransform().LocalPosition = standingAt + Vector3(0.0f, k_OriginHeight, 0.0f);
    auto* body = car->AddComponent<Rigidbody>();
    body->Mass = tuning.Mass;
    body->AngularDrag = 0.05f;
    GameObject* shell = scene.CreateObject("Body", car);
    shell->GetTransform().LocalPosition = {0.0f, 0.75f - k_OriginHeight, 0.0f};
    auto* box = shell->AddComponent<BoxCollider>();
    box->Size = {1.8f, 0.8f, 4.2f};
    box->Friction = 0.2f;
    GameObject* com = scene.CreateObject("COM", car);
    com->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
    auto* controller = car->AddComponent<CarController>();
    controller->MaxSpeedKph = tuning.MaxSpeedKph;
    controller->EngineTorque = tuning.EngineTorque;
    controller->BrakeTorque = tuning.BrakeTorque;
    const struct {
        const char* Name;
        Vector3 At;
    } wheels[] = {{"Wheel_Front_Left", {-0.8f, 0.34f - k_OriginHeight, 1.35f}},
                  {"Wheel_Front_Right", {0.8f, 0.34f - k_OriginHeight, 1.35f}},
                  {"Wheel_Rear_Left", {-0.8f, 0.34f - k_OriginHeight, -1.3f}},
                  {"Wheel_Rear_Right", {0.8f, 0.34f - k_OriginHeight, -1.3f}}};
    Ref<GameObject>* slots[] = {&controller->FrontLeftWheel, &controller->FrontRightWheel, &controller->RearLeftWheel,
                                &controller->RearRightWheel};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene.CreateObject(wheels[i].Name, car);
        w->GetTransform().LocalPosition = wheels[i].At;
        *slots[i] = w;
    }
    controller->CreateWheelColliders();
    return controller;
}

} // namespace podium::testing
