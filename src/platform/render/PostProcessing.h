#pragma once
// The full-screen effect of a camera: edge smoothing, bloom on what is brighter than white (lamps,
// the sun, glints), a filmic tone curve, colour grading and a vignette. It applies while enabled on
// the main camera's object; the pause menu switches it with the player's post-processing setting.
// The scene's own grade (RenderSettings) scales this one, so each circuit keeps its colour.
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
    float Bloom = 0.6f;              // strength of the glow around bright parts; 0 turns it off
    float BloomThreshold = 0.9f;     // linear brightness where the glow starts (1 is white)
    bool Antialiasing = true;        // smooths the edges of the picture

    // Linear brightness that the scene's white stands for under post-processing: the headroom
    // that bloom and the tone curve work in.
    static constexpr float k_SceneRange = 2.0f;

    template <class V> void VisitFields(V& v) {
        v("Exposure", Exposure);
        v("Contrast", Contrast);
        v("Saturation", Saturation);
        v("Tint", Tint);
        v("Vignette", Vignette);
        v("Bloom", Bloom);
        v("BloomThreshold", BloomThreshold);
        v("Antialiasing", Antialiasing);
    }
};

} // namespace podium
