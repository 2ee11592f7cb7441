/*
 * Draws the tracks once at start and adds a marker whenever a car spawns, both by cloning
 * templates under this object. OnStart measures the circuit before it draws, because SizeScale
 * reads m_Circuit for line width and marker size alike. Until that measurement the radius is 0 and
 * the scale is 1.
 */
#include "ui/race/Minimap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "race/RaceManager.h"
#include "track/Track.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Subscribed at creation, so cars spawned before OnStart get markers too. The handler captures
    // this, which is why OnDestroy must disconnect it.
    m_CarSpawned = RaceManager::CarSpawned.Subscribe([this](GameObject& car, bool isAI) { OnCarSpawned(car, isAI); });
}

void Minimap::OnDestroy() { m_CarSpawned.Disconnect(); }

Minimap::Circle Minimap::MeasureCircuit() {
    // The limits start inside out, so the first waypoint replaces both.
    Vector3 low{1e30f}, high{-1e30f};
    double heightSum = 0.0;
    int32_t count = 0;
    const std::vector<Track*> tracks = FindObjectsOfType<Track>();
    for (const Track* track : tracks)
        for (int32_t i = 0; i < track->WaypointCount(); ++i) {
            const Vector3 p = track->GetWaypoint(i);
            low = glm::min(low, p);
            high = glm::max(high, p);
            heightSum += p.y;
            ++count;
        }
    Circle circle;
    // Without waypoints the default circle with radius 0 is returned, which also avoids dividing
    // by zero below.
    if (count == 0) return circle;
    circle.Centre = {(low.x + high.x) * 0.5f, static_cast<float>(heightSum / count), (low.z + high.z) * 0.5f};
    // The box's centre is not the smallest circle's, but it is stable and near enough for a map.
    for (const Track* track : tracks)
        for (int32_t i = 0; i < track->WaypointCount(); ++i) {
            const Vector3 d = track->GetWaypoint(i) - circle.Centre;
            // Height is left out, as the map is seen from above. Waypoints at the corners of a 600
            // by 800 m box give a radius of 500.
            circle.Radius = std::max(circle.Radius, std::sqrt(d.x * d.x + d.z * d.z));
        }
    return circle;
}

float Minimap::SizeScale() const {
    if (ReferenceRadius <= 0.0f || m_Circuit.Radius <= 0.0f) return 1.0f;
    // The scale enlarges but never shrinks: with a reference of 300 m, a radius of 600 gives 2,
    // while 150 gives 1 and not 0.5.
    return std::max(1.0f, m_Circuit.Radius / ReferenceRadius);
}

void Minimap::OnStart() {
    m_Circuit = MeasureCircuit();
    const LineRenderer* lineTemplate = LineTemplate.Get();
    if (!lineTemplate) return;
    for (const Track* track : FindObjectsOfType<Track>()) {
        LineRenderer* line = CloneActive(*lineTemplate, GetGameObject());
        if (!line) continue;
        const int32_t n = track->WaypointCount();
        // One point more than the track has, for the closing point: with 4 waypoints, position 4
        // repeats position 0.
        line->SetPositionCount(n + 1);
        line->WidthMultiplier = WidthMultiplier * SizeScale();
        for (int32_t i = 0; i < n; ++i) line->SetPosition(i, track->GetWaypoint(i) + Vector3(0.0f, k_LineHeight, 0.0f));
        line->SetPosition(n, line->GetPosition(0));
    }
}

void Minimap::OnCarSpawned(GameObject& car, bool isAI) {
    // A template that is not set means no markers for that kind of car.
    const MinimapMarker* markerTemplate = (isAI ? OpponentMarkerTemplate : PlayerMarkerTemplate).Get();
    if (!markerTemplate) return;
    MinimapMarker* marker = CloneActive(*markerTemplate, GetGameObject());
    if (!marker) return;
    // Flat, whatever the car's heading.
    marker->GetTransform().SetRotation(math::Euler(-90.0f, 0.0f, 0.0f));
    // Multiplied, not assigned, so the size set on the template is kept as the base.
    marker->GetTransform().LocalScale *= SizeScale();
    marker->SetTarget(&car);
}

} // namespace podium
