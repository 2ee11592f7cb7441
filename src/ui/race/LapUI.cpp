/*
 * A routine begun at start waits until the race is ready, then polls the player's car and writes
 * to the Text on its own object.
 */
#include "ui/race/LapUI.h"

#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"

#include <algorithm>
#include <cstdint>

namespace podium {

PODIUM_REGISTER_COMPONENT(LapUI)

void LapUI::OnStart() { StartRoutine(Update_Coroutine()); }

Routine LapUI::Update_Coroutine() {
    const Ref<Text> label = GetComponent<Text>();
    const Ref<RaceManager> race = FindObjectOfType<RaceManager>();
    if (!label || !race) co_return;
    label->WarmTexts.emplace_back("0123456789 /");
    while (race && !race->IsReady()) co_await NextFrame{};
    // The wait also ends when the race manager disappears, so it is tested again before use.
    if (!race) co_return;
    const Ref<PositionTracker> car = race->PlayerCar();
    const int32_t lapCount = RaceManager::LapCount;
    int32_t prevLap = -1;
    // A car that is gone keeps the last lap shown.
    while (car && label) {
        // Lap() counts from zero: in a race of 3 laps, 0 shows "1 / 3", and 3 still shows "3 / 3".
        const int32_t lap = std::min(car->Lap() + 1, lapCount);
        if (lap != prevLap) {
            label->SetText(Format("{0} / {1}", lap, lapCount));
            prevLap = lap;
        }
        co_await Seconds{k_PollSeconds};
    }
}

} // namespace podium
