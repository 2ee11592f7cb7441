#include "ui/race/Minimap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "race/RaceManager.h"
#include "track/Track.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Minimap)

namespace {
// Templates are kept inactive in the scene; their clones live under the minimap.
template <class T>
T* CloneActive(const T& original, GameObject* parent) {
    GameObject* clone = Instantiate(*original.GetGameObject(), parent);
    if (!clone) return nullptr;
    clone->SetActive(true);
    return clone->GetComponent<T>();
}
} // namespace

void Minimap::OnCreate() {
    m_CarSpawned = RaceManager::CarSpawned.Subscribe([this](GameObject& car, bool isAI) { OnCarSpawned(car, isAI); });
}

void Minimap::OnDestroy() { m_CarSpawned.Disconnect(); }

void Minimap::OnStart() {
    const LineRenderer* lineTemplate = LineTemplate.Get();
    if (!lineTemplate) return;
    for (const Track* track : FindObjectsOfType<Track>()) {
        LineRenderer* line = CloneActive(*lineTemplate, GetGameObject());
        if (!line) continue;
        const int32_t n = track->WaypointCount();
        line->SetPositionCount(n + 1);
        line->WidthMultiplier = WidthMultiplier;
        for (int32_t i = 0; i < n; ++i) line->SetPosition(i, track->GetWaypoint(i) + Vector3(0.0f, k_LineHeight, 0.0f));
        line->SetPosition(n, line->GetPosition(0));
    }
}

void Minimap::OnCarSpawned(GameObject& car, bool isAI) {
    const MinimapMarker* markerTemplate = (isAI ? OpponentMarkerTemplate : PlayerMarkerTemplate).Get();
    if (!markerTemplate) return;
    MinimapMarker* marker = CloneActive(*markerTemplate, GetGameObject());
    if (!marker) return;
    // Flat, whatever the car's heading.
    marker->GetTransform().SetRotation(math::Euler(-90.0f, 0.0f, 0.0f));
    marker->SetTarget(&car);
}

} // namespace podium
