#include "props/Spinner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Spinner)
PODIUM_REGISTER_COMPONENT(Mover)

void Spinner::OnUpdate() {
    const float dt = UseRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    GetTransform().Rotate(DegreesPerSecond * dt);
}

void Mover::OnUpdate() { GetTransform().LocalPosition += MetresPerSecond * Time::DeltaTime(); }

} // namespace podium
