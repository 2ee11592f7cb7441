/*
 * Lists enabled mesh renderers in the render registry and picks the material for a sub-mesh.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderRegistry.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::OnEnable() { RenderRegistry::Get().MeshRenderers.Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry::Get().MeshRenderers.Remove(this); }

const Material& MeshRenderer::MaterialFor(size_t index) const {
    static const Material k_Default = [] {
        Material grey;
        grey.BaseColor = Color{0.7f, 0.7f, 0.7f, 1.0f};
        return grey;
    }();
    if (Materials.empty()) return k_Default;
    // With two materials, index 5 gives material 1. The empty case has to leave first, since
    // size() - 1 would wrap.
    return Materials[std::min(index, Materials.size() - 1)];
}

} // namespace podium
