#pragma once
// Keeps the minimap camera 550 m above the player's car, looking straight down and turned with
// the car so that its heading points up on the map. Before the car is spawned the camera stays
// where the scene put it.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace podium {

class GameObject;

class MinimapCameraController : public Component {
    PODIUM_COMPONENT(MinimapCameraController)
public:
    static constexpr float k_HeightAboveCar = 550.0f;   // metres

    Ref<podium::Camera> Camera;

    template <class V> void VisitFields(V& v) { v("Camera", Camera); }

    void OnPlayerCarSpawned(GameObject& car) { m_Target = &car; }
    GameObject* Target() const { return m_Target.Get(); }

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

private:
    Ref<GameObject> m_Target;
    Connection m_PlayerCarSpawned;
};

} // namespace podium
