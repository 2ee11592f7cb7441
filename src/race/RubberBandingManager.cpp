/*
 * Runs the catch-up tuning as a routine beside the race. It waits until the race is ready, takes
 * the player's car, the track and the opponents once, then makes a pass per interval. In a pass
 * the live opponents go to rubber_banding::AdjustOpponents as CatchUpTargets, and the new
 * modifiers land on their drivers. Cars can vanish between passes, so the held references are
 * checked again each time.
 */
#include "race/RubberBandingManager.h"

#include "ai/CarAI.h"
#include "cars/CarNitroController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RubberBandingManager)

RubberBandingManager::Opponent::Opponent(PositionTracker& tracker)
    : m_Tracker(&tracker), m_Driver(tracker.GetComponent<CarAI>()), m_Nitro(tracker.GetComponent<CarNitroController>()) {}

// Checked before an opponent joins a pass, because CurrentSegmentIdx uses the tracker without a
// test.
bool RubberBandingManager::Opponent::Alive() const { return static_cast<bool>(m_Tracker); }

int32_t RubberBandingManager::Opponent::CurrentSegmentIdx() const { return m_Tracker->CurrentSegmentIdx(); }

// A car model without a driver or a nitro simply goes without that part of the tuning.
float RubberBandingManager::Opponent::SpeedModifier() const {
    const CarAI* driver = m_Driver.Get();
    return driver ? driver->SpeedModifier : 1.0f;
}

void RubberBandingManager::Opponent::SetSpeedModifier(float modifier) {
    if (CarAI* driver = m_Driver.Get()) driver->SpeedModifier = modifier;
}

void RubberBandingManager::Opponent::ForceActivateNitro() {
    if (CarNitroController* nitro = m_Nitro.Get()) nitro->ForceActivate();
}

void RubberBandingManager::OnStart() { StartRoutine(RubberBanding_Coroutine()); }

bool RubberBandingManager::IsRaceReady() const {
    const podium::RaceManager* race = RaceManager.Get();
    return race && race->IsReady();
}

PositionTracker* RubberBandingManager::RacePlayerCar() const {
    const podium::RaceManager* race = RaceManager.Get();
    return race ? race->PlayerCar() : nullptr;
}

Routine RubberBandingManager::RubberBanding_Coroutine() {
    while (!IsRaceReady()) co_await NextFrame{};
    // Once only: a second call would append the same opponents again.
    TakeRace();
    for (;;) {
        AdjustOpponents();
        co_await Seconds{k_IntervalSeconds};
    }
}

// The cars of the race are all on the grid by now; later arrivals are never adjusted.
void RubberBandingManager::TakeRace() {
    // Set before the loop below, which tells the player's car from the opponents by it.
    m_PlayerCar = RacePlayerCar();
    // Several lines may share a level; the first one's spacing stands for all.
    m_Track = FindObjectOfType<Track>();
    for (PositionTracker* tracker : FindObjectsOfType<PositionTracker>())
        if (tracker != m_PlayerCar.Get()) m_Opponents.emplace_back(*tracker);
    m_Targets.reserve(m_Opponents.size());
}

void RubberBandingManager::AdjustOpponents() {
    const PositionTracker* player = m_PlayerCar.Get();
    const Track* track = m_Track.Get();
    // Skips this pass only; the routine goes on and the modifiers keep their last values.
    if (!player || !track) return;
    // The targets point into m_Opponents, so that vector must not grow while they are in use.
    m_Targets.clear();
    for (Opponent& opponent : m_Opponents)
        if (opponent.Alive()) m_Targets.push_back(&opponent);
    rubber_banding::AdjustOpponents(player->CurrentSegmentIdx(), track->AvgDistanceBetweenWaypoints(), m_Targets);
}

} // namespace podium
