#pragma once
// A scene's light and air: ambient light (from the sky above and the ground below), fog, the sky
// (gradient, clouds, the distant scenery on the horizon) and the colour grade that
// post-processing applies. A scene carries one; the first active one is used, else these
// defaults, which are a clear day with nothing on the horizon and a neutral grade.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

enum class FogMode { Off, Linear, Exponential };
enum class HorizonStyle { None, Hills, Mountains, City };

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
    float CloudCover = 0.0f;        // 0 clear .. 1 overcast
    float CloudScale = 1.5f;        // repeats of the cloud pattern per unit of sky; larger: smaller clouds
    float CloudSharpness = 4.0f;    // 1 hazy .. 10 crisp cloud edges
    float CloudShade = 0.35f;       // 0..1 darkening of the clouds' thick parts
    Color CloudColor{0.96f, 0.97f, 1.0f, 1.0f};
    HorizonStyle Horizon = HorizonStyle::None;
    float HorizonHeight = 4.0f;     // degrees the distant scenery rises above the horizon
    Color HorizonColor{0.42f, 0.50f, 0.48f, 1.0f};
    int HorizonSeed = 1;
    float HorizonLights = 0.0f;     // brightness of lit windows in a city skyline (night)
    // The circuit's colour grade, on top of the camera's post-processing (neutral: 1).
    float GradeExposure = 1.0f;
    float GradeContrast = 1.0f;
    float GradeSaturation = 1.0f;
    Color GradeTint{1.0f, 1.0f, 1.0f, 1.0f};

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
        v("CloudCover", CloudCover);
        v("CloudScale", CloudScale);
        v("CloudSharpness", CloudSharpness);
        v("CloudShade", CloudShade);
        v("CloudColor", CloudColor);
        v("Horizon", Horizon);
        v("HorizonHeight", HorizonHeight);
        v("HorizonColor", HorizonColor);
        v("HorizonSeed", HorizonSeed);
        v("HorizonLights", HorizonLights);
        v("GradeExposure", GradeExposure);
        v("GradeContrast", GradeContrast);
        v("GradeSaturation", GradeSaturation);
        v("GradeTint", GradeTint);
    }

    void OnEnable() override;
    void OnDisable() override;

    // The first active settings, else a default set.
    static const RenderSettings& Active();
};

} // namespace podium
