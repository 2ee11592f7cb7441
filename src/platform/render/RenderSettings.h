#pragma once
// A scene's light and air: ambient light (from the sky above and the ground below), fog and the
// sky gradient. A scene carries one; the first active one is used, else these defaults.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

enum class FogMode { Off, Linear, Exponential };

class RenderSettings : public Component {
    PODIUM_COMPONENT(RenderSettings)
public:
    Color AmbientSky{0.62f, 0.70f, 0.80f, 1.0f};
    Color AmbientGround{0.42f, 0.38f, 0.33f, 1.0f};
    float AmbientIntensity = 0.55f;
    FogMode Fog = FogMode::Linear;
    Color FogColor{0.80f, 0.86f, 0.92f, 1.0f};
    float FogStart = 80.0f;         // metres (linear)
    float FogEnd = 650.0f;          // metres (linear)
    float FogDensity = 0.003f;      // per metre (exponential)
    Color SkyTop{0.26f, 0.48f, 0.82f, 1.0f};
    Color SkyHorizon{0.78f, 0.86f, 0.94f, 1.0f};
    Color SkyGround{0.46f, 0.48f, 0.46f, 1.0f};
    float SunSize = 1.0f;           // size of the sun disc in the sky; 0 hides it

    template <class V> void VisitFields(V& v) {
        v("AmbientSky", AmbientSky);
        v("AmbientGround", AmbientGround);
        v("AmbientIntensity", AmbientIntensity);
        v("Fog", Fog);
        v("FogColor", FogColor);
        v("FogStart", FogStart);
        v("FogEnd", FogEnd);
        v("FogDensity", FogDensity);
        v("SkyTop", SkyTop);
        v("SkyHorizon", SkyHorizon);
        v("SkyGround", SkyGround);
        v("SunSize", SunSize);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The first active settings, else a default set.
    static const RenderSettings& Active();
};

} // namespace podium
