#pragma once
// Keeps the minimap camera 550 m above the player's car, looking straight down and turned with
// the car so that its heading points up on the map. Before the car is spawned the camera stays
// where the scene put it. With FitCircuit it hangs over the middle of the circuit instead and
// sizes its view so the whole circuit fits the map at every heading, whatever the circuit's size
// and the map's shape on the screen.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "ui/race/Minimap.h"

namespace podium {

class GameObject;

class MinimapCameraController : public Component {
    PODIUM_COMPONENT(MinimapCameraController)
public:
    static constexpr float k_HeightAboveCar = 550.0f;   // metres

    Ref<podium::Camera> Camera;
    // Frames the whole circuit that this minimap measured.
    Ref<podium::Minimap> Minimap;
    bool FitCircuit = false;
    float MarginMetres = 30.0f;   // around the circuit, so the line and the markers stay inside

    template <class V> void VisitFields(V& v) {
        v("Camera", Camera);
        v("Minimap", Minimap);
        v("FitCircuit", FitCircuit);
        v("MarginMetres", MarginMetres);
    }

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
