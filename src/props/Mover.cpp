/*
 * Steps the local position by velocity times game time, frame by frame.
 */
#include "props/Mover.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Mover)

void Mover::OnUpdate() { GetTransform().LocalPosition += MetresPerSecond * Time::DeltaTime(); }

} // namespace podium
