#include "ui/race/MinimapCameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "race/RaceManager.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(MinimapCameraController)

void MinimapCameraController::OnCreate() {
    m_PlayerCarSpawned = RaceManager::PlayerCarSpawned.Subscribe([this](GameObject& car) { OnPlayerCarSpawned(car); });
}

void MinimapCameraController::OnDestroy() { m_PlayerCarSpawned.Disconnect(); }

void MinimapCameraController::OnLateUpdate() {
    const GameObject* target = m_Target.Get();
    podium::Camera* camera = Camera.Get();
    if (!target || !camera) return;
    const Transform& car = target->GetTransform();
    const float yaw = car.EulerAngles().y;
    camera->GetTransform().SetPositionAndRotation(car.Position() + Vector3(0.0f, k_HeightAboveCar, 0.0f),
                                                   math::Euler(90.0f, yaw, 0.0f));
}

} // namespace podium
