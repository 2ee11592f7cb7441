/*
 * Puts each contact shadow in the render registry's list when it is enabled and takes it out on
 * disable.
 */
#include "platform/render/ContactShadow.h"

#include "platform/render/RenderRegistry.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(ContactShadow)

void ContactShadow::OnEnable() { RenderRegistry::Get().ContactShadows.Add(this); }
void ContactShadow::OnDisable() { RenderRegistry::Get().ContactShadows.Remove(this); }

} // namespace podium
