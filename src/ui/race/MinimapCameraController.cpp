/*
 * Remembers the player's car when its spawn event arrives and places the camera from it in each
 * late update. OnLateUpdate either follows the car or frames the circle measured by Minimap; the
 * car's yaw turns the view in both cases.
 */
#include "ui/race/MinimapCameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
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
    const podium::Minimap* minimap = Minimap.Get();
    // A radius of 0, as before the minimap has started or with no track, falls back to following
    // the car. That branch leaves the camera's OrthographicSize alone.
    if (!FitCircuit || !minimap || minimap->Circuit().Radius <= 0.0f) {
        camera->GetTransform().SetPositionAndRotation(car.Position() + Vector3(0.0f, k_HeightAboveCar, 0.0f),
                                                       math::Euler(90.0f, yaw, 0.0f));
        return;
    }
    const podium::Minimap::Circle& circuit = minimap->Circuit();
    camera->GetTransform().SetPositionAndRotation(circuit.Centre + Vector3(0.0f, k_HeightAboveCar, 0.0f),
                                                   math::Euler(90.0f, yaw, 0.0f));
    // A circle fits at every turn of the map once it fits the shorter side of the view.
    const float aspect = camera->Aspect(Input::ScreenSize());
    const float radius = circuit.Radius + MarginMetres * minimap->SizeScale();
    // In a view narrower than it is high the width decides: radius 300 at aspect 0.5 gives 600,
    // whose half width is 300 again. An aspect of zero is never divided by.
    camera->OrthographicSize = aspect > 0.0f && aspect < 1.0f ? radius / aspect : radius;
}

} // namespace podium
