#pragma once
// Scatters nitro pick-ups along the race: from the moment every car is on the grid, one every
// Interval seconds, 10 to 49 segments ahead of a randomly chosen car and off the centre line. It
// also plays the pick-up sound whenever any car collects one. Its cans are made while the race
// loads and a collected one is placed again, so that a race makes none while it runs (unless
// more lie uncollected than were made).
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class AudioClip;
class GameObject;
class NitroPickup;
class PositionTracker;
class RaceManager;
class Track;

class NitroSpawner : public Component {
    PODIUM_COMPONENT(NitroSpawner)
public:
    std::string PickupTemplate = "prefabs/NitroPickup.json";  // a prefab with a NitroPickup trigger
    float Interval = 30.0f;                                   // seconds of game time between placements
    std::string PickupSound;                                  // clip key; silent when empty

    template <class V> void VisitFields(V& v) {
        v("PickupTemplate", PickupTemplate);
        v("Interval", Interval);
        v("PickupSound", PickupSound);
    }

    static constexpr int32_t k_MinSegmentsAhead = 10;
    static constexpr int32_t k_MaxSegmentsAhead = 49;
    static constexpr float k_MaxLateralOffset = 5.0f;   // metres either side
    static constexpr float k_MinLateralOffset = 2.0f;   // nearer the centre is moved...
    static constexpr float k_CentreReplacement = 3.0f;  // ...to 3 m right
    static constexpr float k_Height = 1.0f;             // metres above the road
    // Cans made before the start: a two-lap race places about six.
    static constexpr int32_t k_PreparedPickups = 8;

    // Where a pick-up goes for a car on running segment `carSegmentIdx` and the two random draws.
    static Vector3 PickupPosition(const Track& track, int32_t carSegmentIdx, int32_t segmentsAhead, float lateralOffset);

    void OnStart() override;
    void OnDestroy() override;

    int32_t PlacedCount() const { return m_PlacedCount; }

private:
    Routine Spawn_Coroutine();
    void PlaceOne();
    GameObject* MakePickup();
    void OnPickedUp(NitroPickup& pickup);

    ScopedConnection m_PickedUp;
    Ref<RaceManager> m_RaceManager;
    std::unique_ptr<GameObject> m_Template;
    std::shared_ptr<AudioClip> m_PickupClip;
    std::vector<Ref<PositionTracker>> m_Cars;
    std::vector<Ref<Track>> m_Tracks;
    std::vector<Ref<GameObject>> m_Pickups;
    int32_t m_PlacedCount = 0;
};

} // namespace podium
