#pragma once
// One car's dot on the minimap: it stays over its car at a fixed world height, where only the
// minimap camera sees it. A marker whose car is gone stays where it was.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace podium {

class GameObject;

class MinimapMarker : public Component {
    PODIUM_COMPONENT(MinimapMarker)
public:
    float Height = 100.0f;   // metres above the world's origin, not above the car

    template <class V> void VisitFields(V& v) { v("Height", Height); }

    GameObject* Target() const { return m_Target.Get(); }
    void SetTarget(GameObject* car) { m_Target = car; }

    void OnUpdate() override;

private:
    Ref<GameObject> m_Target;
};

} // namespace podium
