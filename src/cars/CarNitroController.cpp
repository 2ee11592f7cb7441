#include "cars/CarNitroController.h"

#include "platform/assets/MeshFilter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/PlayerInput.h"
#include "platform/vehicle/WheelCollider.h"

#include <cmath>
#include <memory>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarNitroController)

bool CarNitroController::CanFire() const {
    // Tilted past 60 degrees (roll or pitch), or with every wheel in the air, a boost only spins
    // the wheels of a car that cannot use it, or flings it further.
    if (GetTransform().Up().y < std::cos(k_MaxFiringTiltDegrees * math::k_Deg2Rad)) return false;
    // A stand-in without wheels (a test's, a showroom's) has nothing to lift off with.
    const CarController* car = m_CarController.Get();
    if (!car || car->WheelColliders().empty()) return true;
    for (const WheelCollider* wheel : car->WheelColliders())
        if (wheel->IsGrounded()) return true;
    return false;
}

void CarNitroController::Activate() {
    if (!CanFire()) return;
    const bool wasActive = Active();
    m_Charge.Activate();
    if (!wasActive && Active()) ++m_BurnCount;
}

void CarNitroController::ForceActivate() {
    if (!CanFire()) return;
    if (!Active()) ++m_BurnCount;
    m_Charge.ForceActivate();
}

void CarNitroController::OnUpdate() {
    // Only the player's car has keys; opponents skip the component search.
    CarController* car = m_CarController.Get();
    if (!car || car != CarController::CurrentPlayerVehicle()) return;
    if (const PlayerInput* input = GetComponent<PlayerInput>(); input && input->NitroPressed) Activate();
}

void CarNitroController::AddNitro() {
    ++m_PickupCount;
    m_Charge.AddNitro();
}

void CarNitroController::OnCreate() {
    GameObject* car = GetGameObject();
    m_EngineSound = car->GetComponentInChildren<EngineSound>();
    m_CarController = GetComponent<CarController>();
    FindWheels();
    CreateEffect();
}

void CarNitroController::FindWheels() {
    m_WheelColliders.clear();
    for (WheelCollider* wheel : GetGameObject()->GetComponentsInChildren<WheelCollider>()) m_WheelColliders.emplace_back(wheel);
}

// The first renderer seen close up: a car model also carries a far body and a shadow caster,
// which the flame must not follow.
MeshRenderer* CarNitroController::CloseUpBody() const {
    for (MeshRenderer* renderer : GetGameObject()->GetComponentsInChildren<MeshRenderer>())
        if (renderer->DrawnAtDistance(0.0f)) return renderer;
    return nullptr;
}

void CarNitroController::CreateEffect() {
    MeshRenderer* body = BodyRenderer ? BodyRenderer.Get() : CloseUpBody();
    if (!body) return;  // nothing to lay the flame over
    MeshFilter* bodyFilter = body->GetComponent<MeshFilter>();
    const Transform& bodyTransform = body->GetTransform();
    GameObject* bodyParent = body->GetGameObject()->Parent() ? body->GetGameObject()->Parent() : GetGameObject();

    auto effectMesh = std::make_unique<GameObject>("EffectMesh");
    Transform& t = effectMesh->GetTransform();
    t.LocalPosition = bodyTransform.LocalPosition * 1.01f;
    t.LocalRotation = bodyTransform.LocalRotation;
    t.LocalScale = bodyTransform.LocalScale * 1.01f;
    MeshFilter* filter = effectMesh->AddComponent<MeshFilter>();
    if (bodyFilter) filter->SetMesh(bodyFilter->Mesh(), bodyFilter->MeshKey());
    // Never drawn: the enlarged copy only carries the flame.
    effectMesh->AddComponent<MeshRenderer>()->SetEnabled(false);

    std::string error;
    std::unique_ptr<GameObject> effect = SceneFile::InstantiateTemplate(NitroEffectTemplate, error);
    if (effect) {
        effect->GetTransform().LocalPosition = Vector3(0.0f);
        effect->GetTransform().LocalRotation = math::Identity();
        if (ParticleSystem* particles = effect->GetComponentInChildren<ParticleSystem>(true)) {
            particles->Shape = ParticleShape::Mesh;
            particles->MeshObject = effectMesh.get();
        }
        effectMesh->AdoptChild(std::move(effect));
    } else {
        Log::Warning("Nitro effect '" + NitroEffectTemplate + "' cannot be loaded: " + error);
    }
    effectMesh->SetActive(false);
    m_EffectObject = bodyParent->AdoptChild(std::move(effectMesh));
}

void CarNitroController::OnFixedUpdate() {
    CarController* controller = m_CarController.Get();
    if (!controller) return;
    const NitroCharge::Step step = m_Charge.Update(Time::DeltaTime(), controller->BrakeInput, controller->HandbrakeInput,
                                                   controller->Speed(), controller->MaxSpeedKph);
    if (GameObject* effect = m_EffectObject.Get(); effect && effect->ActiveSelf() != step.ShowEffect)
        effect->SetActive(step.ShowEffect);
    if (step.Throttle) {
        if (EngineSound* sound = m_EngineSound.Get()) sound->Throttle = 1.0f;
        controller->GasInput = 1.0f;
        controller->EngineRpm = controller->MaxEngineRpm - NitroCharge::k_EngineRpmBelowMax;
    }
    if (step.DriveWheels || step.ClearWheelTorque) {
        // A car whose wheel colliders were made after this component still gets its boost.
        if (m_WheelColliders.empty()) FindWheels();
        const float torque = step.DriveWheels ? controller->EngineTorque * NitroCharge::k_TorqueFactor : 0.0f;
        for (const Ref<WheelCollider>& wheel : m_WheelColliders)
            if (WheelCollider* w = wheel.Get()) w->MotorTorque = torque;
    }
}

} // namespace podium
