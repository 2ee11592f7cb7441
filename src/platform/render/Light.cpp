/*
 * Lists enabled lights in the render registry, where Sun looks for the first directional one and
 * returns null if there is none.
 */
#include "platform/render/Light.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderRegistry.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Light)

void Light::OnEnable() { RenderRegistry::Get().Lights.Add(this); }
void Light::OnDisable() { RenderRegistry::Get().Lights.Remove(this); }

Vector3 Light::Direction() const {
    const Vector3 d = math::Normalized(GetTransform().Forward());
    // A forward axis that normalizes to zero falls back to straight down.
    return d == Vector3(0.0f) ? Vector3(0.0f, -1.0f, 0.0f) : d;
}

Light* Light::Sun() {
    for (Light* light : RenderRegistry::Get().Lights.Items())
        if (light->Type == LightType::Directional) return light;
    return nullptr;
}

} // namespace podium
