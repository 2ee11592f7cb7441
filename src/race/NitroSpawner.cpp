/*
 * Runs a pool of pick-ups for the length of a race. OnStart loads the template and the sound, then
 * starts a routine that waits for the race manager to be ready, lists the cars and tracks once,
 * fills the pool and places one can per interval. A can's active flag is the pool's only
 * bookkeeping: an inactive one is free to be placed again.
 */
#include "race/NitroSpawner.h"

#include "cars/NitroPickup.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(NitroSpawner)

Vector3 NitroSpawner::PickupPosition(const Track& track, int32_t carSegmentIdx, int32_t segmentsAhead, float lateralOffset) {
    // Draws of 1.5 and -1.5 both become 3, on the right; exactly 2 or -2 stays.
    if (std::fabs(lateralOffset) < k_MinLateralOffset) lateralOffset = k_CentreReplacement;
    const TrackSegment seg = track.GetSegment(carSegmentIdx + segmentsAhead);
    return seg.Start + seg.Right * lateralOffset + Vector3(0.0f, k_Height, 0.0f);
}

void NitroSpawner::OnStart() {
    m_PickedUp = NitroPickup::PickedUp.Subscribe([this](NitroPickup& pickup) { OnPickedUp(pickup); });
    m_RaceManager = FindObjectOfType<RaceManager>();
    if (!m_RaceManager) {
        Destroy(this);  // not in a race
        return;
    }
    std::string error;
    m_Template = SceneFile::InstantiateTemplate(PickupTemplate, error);
    if (!m_Template) Log::Warning("Nitro pick-ups are off: cannot load '" + PickupTemplate + "': " + error);
    if (!PickupSound.empty()) {
        // The clip may arrive after this component has gone, so the callback holds a Ref and
        // checks it.
        AudioClip::LoadAsync(PickupSound, [self = Ref<NitroSpawner>(this)](std::shared_ptr<AudioClip> clip, const std::string&) {
            if (self) self->m_PickupClip = std::move(clip);
        });
    }
    StartRoutine(Spawn_Coroutine());
}

void NitroSpawner::OnDestroy() { m_PickedUp.Disconnect(); }

Routine NitroSpawner::Spawn_Coroutine() {
    while (!m_RaceManager || !m_RaceManager->IsReady()) co_await NextFrame{};
    for (PositionTracker* car : FindObjectsOfType<PositionTracker>()) m_Cars.emplace_back(car);
    for (Track* track : FindObjectsOfType<Track>())
        if (track->WaypointCount() > 0) m_Tracks.emplace_back(track);
    // Ends the routine for good; the pick-up sound still works, as its subscription is separate.
    if (m_Cars.empty() || m_Tracks.empty() || !m_Template) co_return;
    // Made hidden, and shown where they are placed.
    m_Template->SetActive(false);
    m_Pickups.reserve(k_PreparedPickups);
    for (int32_t i = 0; i < k_PreparedPickups; ++i) MakePickup();
    // The first can is placed at once, the next after Interval.
    for (;;) {
        PlaceOne();
        co_await Seconds(Interval);
    }
}

void NitroSpawner::PlaceOne() {
    Track* track = m_Tracks[static_cast<size_t>(Random::Range(0, static_cast<int>(m_Tracks.size())))].Get();
    PositionTracker* car = m_Cars[static_cast<size_t>(Random::Range(0, static_cast<int>(m_Cars.size())))].Get();
    // The integer range leaves out its upper end, hence the + 1 to reach 49.
    const int32_t ahead = Random::Range(k_MinSegmentsAhead, k_MaxSegmentsAhead + 1);
    const float offset = Random::Range(-k_MaxLateralOffset, k_MaxLateralOffset);
    // A car or track that has gone since the lists were taken places nothing this time.
    if (!track || !car) return;
    GameObject* pickup = nullptr;
    for (const Ref<GameObject>& can : m_Pickups)
        if (can && !can->ActiveSelf()) {
            pickup = can.Get();
            break;
        }
    // With every can still lying out, the pool grows by one.
    if (!pickup) pickup = MakePickup();
    // Moved and rearmed before it is activated, so a reused can never shows at its old place.
    pickup->GetTransform().SetPositionAndRotation(PickupPosition(*track, car->CurrentSegmentIdx(), ahead, offset), math::Identity());
    if (NitroPickup* can = pickup->GetComponent<NitroPickup>()) can->Rearm();
    pickup->SetActive(true);
    ++m_PlacedCount;
}

GameObject* NitroSpawner::MakePickup() {
    GameObject* pickup = Instantiate(*m_Template, Vector3(0.0f), math::Identity());
    if (NitroPickup* can = pickup->GetComponent<NitroPickup>()) can->Reusable = true;
    m_Pickups.emplace_back(pickup);
    return pickup;
}

void NitroSpawner::OnPickedUp(NitroPickup&) {
    AudioSource* source = GetComponent<AudioSource>();
    // Silent until the clip has loaded.
    if (source && m_PickupClip) source->PlayOneShot(m_PickupClip);
}

} // namespace podium
