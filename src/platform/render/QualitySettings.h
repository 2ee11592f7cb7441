#pragma once
// The graphics quality levels: three named bundles of settings, chosen by index. The stored
// "quality" setting is such an index.
#include <string>
#include <vector>

namespace podium {

struct QualityLevel {
    std::string Name;
    bool Shadows = false;
    int ShadowResolution = 1024;     // texels per side of the sun's shadow map
    float ShadowDistance = 60.0f;    // metres in front of the camera that receive shadows
    int ShadowFilterTaps = 1;        // 1: one filtered lookup; 4 or 9: softer edges
    int MsaaSamples = 0;             // 0: no multisampling
    float DrawDistance = 600.0f;     // metres; the far clip of perspective cameras
    float ParticleDensity = 1.0f;    // fraction of particles emitted
    int MaxLocalLights = 8;          // point and spot lights nearest the camera that light the scene (up to 8)
    float Anisotropy = 4.0f;         // most texture samples along a surface seen at a grazing angle (1: none)
    bool EdgeSmoothing = false;      // smooths edges from the finished picture, also without post-processing
    float RenderScale = 1.0f;        // share of the player's resolution the 3D view is drawn at (the interface keeps it whole)
};

class QualitySettings {
public:
    static int Count();
    static const QualityLevel& Level(int index);
    static std::vector<std::string> Names();
    static int GetQualityLevel();
    // Out-of-range indices are clamped. Expensive changes (shadow map and multisample buffers)
    // are made before the next frame either way; `applyExpensiveChanges` is kept for callers that
    // state their intent.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const QualityLevel& Current();

    static constexpr int k_DefaultLevel = 1;
};

} // namespace podium
