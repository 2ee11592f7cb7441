#include "ui/race/RaceNotices.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "game/GameManager.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceNotices)

void RaceNotices::OnStart() {
    // Hidden once the whole race has been made, not before: their texts are then filled in, so
    // that the interface rasterises them while the race loads.
    if (FinalLapNotice) FinalLapNotice->SetActive(false);
    if (NewRecordNotice) NewRecordNotice->SetActive(false);
}

void RaceNotices::OnUpdate() {
    const podium::RaceManager* race = RaceManager.Get();
    const PositionTracker* player = race ? race->PlayerCar() : nullptr;
    if (!player) return;
    const float now = Time::GameTime();
    const int32_t lap = player->Lap();
    if (lap != m_LastLap) {
        // The lap counter moving onto the last lap, not a car spawned on it.
        if (m_LastLap >= 0 && lap == podium::RaceManager::LapCount - 1 && !race->PlayerFinishedRace()) m_ShownAt = now;
        m_LastLap = lap;
    }
    if (race->PlayerFinishedRace() && !m_SawFinish) {
        m_SawFinish = true;
        if (GameManager::SetsRecord(race->StopwatchTime())) m_RecordAt = now;
    }
    if (FinalLapNotice) Animate(*FinalLapNotice, now - m_ShownAt, !race->PlayerFinishedRace());
    if (NewRecordNotice) Animate(*NewRecordNotice, now - m_RecordAt, true);
}

void RaceNotices::Animate(GameObject& notice, float age, bool allowed) {
    const bool shown = allowed && age >= 0.0f && age < ShowSeconds;
    if (notice.ActiveSelf() != shown) notice.SetActive(shown);
    if (!shown) return;
    const float pop = 1.0f + 0.3f * (1.0f - std::clamp(age / 0.3f, 0.0f, 1.0f));
    notice.GetTransform().LocalScale = {pop, pop, 1.0f};
}

} // namespace podium
