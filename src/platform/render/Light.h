#pragma once
// A light. The sun (Directional) shines along its object's forward axis; the first active one
// lights the scene and casts the shadows. Point lights (street lamps) and spot lights
// (headlights, shining along the forward axis) light what is within their range, without
// shadows; the renderer takes the few nearest the camera.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    PODIUM_COMPONENT(Light)
public:
    LightType Type = LightType::Directional;
    Color LightColor{1.0f, 0.96f, 0.88f, 1.0f};
    float Intensity = 1.1f;
    bool Shadows = true;
    float ShadowStrength = 0.75f;   // 0: shadows invisible, 1: only ambient light in the shade
    float Range = 12.0f;            // metres a point or spot light reaches (its light is gone there)
    float SpotAngle = 50.0f;        // degrees across a spot light's cone

    template <class V> void VisitFields(V& v) {
        v("LightColor", LightColor);
        v("Intensity", Intensity);
        v("Shadows", Shadows);
        v("ShadowStrength", ShadowStrength);
        v("Type", Type);
        v("Range", Range);
        v("SpotAngle", SpotAngle);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The direction the light travels (the object's forward), unit length.
    Vector3 Direction() const;
    // The first active directional light.
    static Light* Sun();
};

} // namespace podium
