/*
 * Copies the target car's x and z to the marker each update, with Height as its y.
 */
#include "ui/race/MinimapMarker.h"

#include "platform/core/GameObject.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(MinimapMarker)

void MinimapMarker::OnUpdate() {
    const GameObject* car = m_Target.Get();
    if (!car) return;
    const Vector3 p = car->GetTransform().Position();
    GetTransform().SetPosition({p.x, Height, p.z});
}

} // namespace podium
