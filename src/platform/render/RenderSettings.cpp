/*
 * Lists a scene's settings in the render registry while they are enabled. The earliest enabled of
 * those listed is in force; with none, a default set built once is used.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderRegistry.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RenderSettings)

void RenderSettings::OnEnable() { RenderRegistry::Get().Settings.Add(this); }
void RenderSettings::OnDisable() { RenderRegistry::Get().Settings.Remove(this); }

const RenderSettings& RenderSettings::Active() {
    static const RenderSettings k_Defaults;
    const auto& all = RenderRegistry::Get().Settings.Items();
    return all.empty() ? k_Defaults : *all.front();
}

} // namespace podium
