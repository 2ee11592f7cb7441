#pragma once
// Draws the mesh of the object's MeshFilter, sub-mesh i with material i (the last material
// serves the sub-meshes beyond the list; no material at all draws a plain grey).
#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <vector>

namespace podium {

class MeshRenderer : public Component {
    PODIUM_COMPONENT(MeshRenderer)
public:
    std::vector<Material> Materials;
    bool CastShadows = true;
    bool ReceiveShadows = true;

    template <class V> void VisitFields(V& v) {
        v("Materials", Materials);
        v("CastShadows", CastShadows);
        v("ReceiveShadows", ReceiveShadows);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The material of sub-mesh `index`.
    const Material& MaterialFor(size_t index) const;
};

} // namespace podium
