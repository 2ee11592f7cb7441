/*
 * Turns the object by rate times frame length: 45 degrees per second over 0.02 s gives 0.9.
 */
#include "props/Spinner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Spinner)

void Spinner::OnUpdate() {
    const float dt = UseRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    GetTransform().Rotate(DegreesPerSecond * dt);
}

} // namespace podium
