#pragma once
// The minimap's content: every track of the level as a closed line lifted 100 m above its
// waypoints, and a marker for every car spawned while it exists (the player's and the opponents'
// look different). The minimap camera, looking down from higher still, sees them on their own
// layer.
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

    template <class V> void VisitFields(V& v) {
        v("LineTemplate", LineTemplate);
        v("WidthMultiplier", WidthMultiplier);
        v("PlayerMarkerTemplate", PlayerMarkerTemplate);
        v("OpponentMarkerTemplate", OpponentMarkerTemplate);
    }

    void OnCarSpawned(GameObject& car, bool isAI);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Connection m_CarSpawned;
};

} // namespace podium
