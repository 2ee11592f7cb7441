#include "ui/race/RaceNotices.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceNotices)

void RaceNotices::OnCreate() {
    if (FinalLapNotice) FinalLapNotice->SetActive(false);
}

void RaceNotices::OnUpdate() {
    const podium::RaceManager* race = RaceManager.Get();
    const PositionTracker* player = race ? race->PlayerCar() : nullptr;
    if (!player || !FinalLapNotice) return;
    const float now = Time::GameTime();
    const int32_t lap = player->Lap();
    if (lap != m_LastLap) {
        // The lap counter moving onto the last lap, not a car spawned on it.
        if (m_LastLap >= 0 && lap == podium::RaceManager::LapCount - 1 && !race->PlayerFinishedRace()) m_ShownAt = now;
        m_LastLap = lap;
    }
    const float age = now - m_ShownAt;
    const bool shown = age >= 0.0f && age < ShowSeconds && !race->PlayerFinishedRace();
    if (FinalLapNotice->ActiveSelf() != shown) FinalLapNotice->SetActive(shown);
    if (!shown) return;
    const float pop = 1.0f + 0.3f * (1.0f - std::clamp(age / 0.3f, 0.0f, 1.0f));
    FinalLapNotice->GetTransform().LocalScale = {pop, pop, 1.0f};
}

} // namespace podium
