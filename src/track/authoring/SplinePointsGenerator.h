#pragma once
// Drives a probe forward from a start marker in 3 m steps, centres it between the walls to its
// left and right, and leaves an oriented point object at each centre: a centre line found from
// the barriers of a finished road. An authoring tool: nothing in a race calls it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace podium {

class GameObject;
class SceneCasts;

class SplinePointsGenerator : public Component {
    PODIUM_COMPONENT(SplinePointsGenerator)
public:
    static constexpr float k_StepM = 3.0f;
    static constexpr float k_ProbeHeightM = 5.0f;     // the ground drop starts this far above the probe
    static constexpr float k_DropRadiusM = 0.5f;
    static constexpr float k_WallRayHeightM = 0.3f;   // above the ground, below the barrier tops

    Ref<GameObject> Start;                // usually a child of the generator; Clear() spares it
    Ref<GameObject> SplinePointTemplate;  // keep it outside the generator
    int32_t WaypointCount = 100;

    template <class V> void VisitFields(V& v) {
        v("Start", Start);
        v("SplinePointTemplate", SplinePointTemplate);
        v("WaypointCount", WaypointCount);
    }

    void Clear();
    // False with a message, before anything is cleared or made, without a start or a template.
    bool Execute(SceneCasts& casts, std::string& error);
};

} // namespace podium
