#pragma once
// The sun: a directional light shining along its object's forward axis. The first active light
// lights the scene and casts the shadows.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

class Light : public Component {
    PODIUM_COMPONENT(Light)
public:
    Color LightColor{1.0f, 0.96f, 0.88f, 1.0f};
    float Intensity = 1.1f;
    bool Shadows = true;
    float ShadowStrength = 0.75f;   // 0: shadows invisible, 1: only ambient light in the shade

    template <class V> void VisitFields(V& v) {
        v("LightColor", LightColor);
        v("Intensity", Intensity);
        v("Shadows", Shadows);
        v("ShadowStrength", ShadowStrength);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The direction the light travels (the object's forward), unit length.
    Vector3 Direction() const;
    static Light* Sun();
};

} // namespace podium
