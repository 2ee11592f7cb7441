#pragma once
// The full-screen effect of a camera: colour grading, a vignette and a light bloom. It applies
// while enabled on the main camera's object; the pause menu switches it with the player's
// post-processing setting.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

class PostProcessing : public Component {
    PODIUM_COMPONENT(PostProcessing)
public:
    float Exposure = 1.0f;
    float Contrast = 1.08f;
    float Saturation = 1.15f;
    Color Tint{1.0f, 0.99f, 0.96f, 1.0f};
    float Vignette = 0.35f;          // 0..1 darkening of the corners
    float Bloom = 0.35f;             // strength of the glow around bright parts; 0 turns it off
    float BloomThreshold = 0.72f;    // brightness (0..1) where the glow starts

    template <class V> void VisitFields(V& v) {
        v("Exposure", Exposure);
        v("Contrast", Contrast);
        v("Saturation", Saturation);
        v("Tint", Tint);
        v("Vignette", Vignette);
        v("Bloom", Bloom);
        v("BloomThreshold", BloomThreshold);
    }
};

} // namespace podium
