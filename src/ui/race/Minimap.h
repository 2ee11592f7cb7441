#pragma once
// The minimap's content: every track of the level as a closed line lifted 100 m above its
// waypoints, and a marker for every car spawned while it exists (the player's and the opponents'
// look different). The minimap camera, looking down from higher still, sees them on their own
// layer. It also measures the circuit (the circle around every waypoint) so that the camera can
// frame all of it; with a ReferenceRadius the line and the markers grow with that circle, so a
// big circuit shown whole reads as well as a small one.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/LineRenderer.h"
#include "ui/race/MinimapMarker.h"

namespace podium {

class GameObject;

class Minimap : public Component {
    PODIUM_COMPONENT(Minimap)
public:
    static constexpr float k_LineHeight = 100.0f;   // metres above the waypoints

    Ref<LineRenderer> LineTemplate;
    float WidthMultiplier = 50.0f;
    Ref<MinimapMarker> PlayerMarkerTemplate;
    Ref<MinimapMarker> OpponentMarkerTemplate;
    // The circuit radius the templates' sizes are drawn for, metres; 0 keeps them as they are.
    float ReferenceRadius = 0.0f;

    template <class V> void VisitFields(V& v) {
        v("LineTemplate", LineTemplate);
        v("WidthMultiplier", WidthMultiplier);
        v("PlayerMarkerTemplate", PlayerMarkerTemplate);
        v("OpponentMarkerTemplate", OpponentMarkerTemplate);
        v("ReferenceRadius", ReferenceRadius);
    }

    void OnCarSpawned(GameObject& car, bool isAI);

    // The circle around every waypoint of every track, seen from above (y is their mean height);
    // known from the first frame on, radius 0 with no track.
    struct Circle {
        Vector3 Centre{0.0f};
        float Radius = 0.0f;
    };
    static Circle MeasureCircuit();
    const Circle& Circuit() const { return m_Circuit; }
    // How much larger than the templates the line and markers are drawn (1 without a reference).
    float SizeScale() const;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Connection m_CarSpawned;
    Circle m_Circuit;
};

} // namespace podium
