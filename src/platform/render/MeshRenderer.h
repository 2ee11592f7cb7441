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
    // Drawn in the shadow pass only: a cheap stand-in casting the shadow of detailed meshes that
    // cast none. Set in code (from a model's node extras), not saved, copied into clones.
    bool ShadowOnly = false;
    // The view draws this one only while the centre of its world bounds is at least Min and less
    // than Max metres from the camera (0: no limit): a model's levels of detail. Shadows ignore
    // both. Set in code, not saved, copied into clones.
    float MinViewDistance = 0.0f;
    float MaxViewDistance = 0.0f;

    template <class V> void VisitFields(V& v) {
        v("Materials", Materials);
        v("CastShadows", CastShadows);
        v("ReceiveShadows", ReceiveShadows);
        if (v.Copying()) {
            v("ShadowOnly", ShadowOnly);
            v("MinViewDistance", MinViewDistance);
            v("MaxViewDistance", MaxViewDistance);
        }
    }

    void OnEnable() override;
    void OnDisable() override;

    // The material of sub-mesh `index`.
    const Material& MaterialFor(size_t index) const;
    // Whether the view draws this one with its bounds' centre `distance` metres from the camera.
    bool DrawnAtDistance(float distance) const { return !ShadowOnly && InViewBand(distance, MinViewDistance, MaxViewDistance); }
    // Whether `distance` is at least `from` and less than `until` (0: no limit).
    static bool InViewBand(float distance, float from, float until) {
        return distance >= from && (until <= 0.0f || distance < until);
    }
    // Static and drawn the same from everywhere: merged into the static batches.
    bool Batched() const { return Static && !ShadowOnly && MinViewDistance <= 0.0f && MaxViewDistance <= 0.0f; }
};

} // namespace podium
