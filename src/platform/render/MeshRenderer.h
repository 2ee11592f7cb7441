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
    // Scenery that never moves nor changes its mesh or materials while enabled: the renderer
    // merges it with its static neighbours into a few large draws. Set in code, not saved.
    bool Static = false;
    // Set by the renderer while this one is drawn as part of such a merged batch.
    bool InStaticBatch = false;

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
