/*
 * Runs as one routine started in OnStart: it finds its label and the race, waits until the race is
 * ready, then polls the player's place for as long as both exist. If either is missing at the
 * start, the routine ends and the label stays as it was.
 */
#include "ui/race/RacePositionUI.h"

#include "platform/core/Format.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"

#include <cstdint>

namespace podium {

PODIUM_REGISTER_COMPONENT(RacePositionUI)

void RacePositionUI::OnStart() { StartRoutine(Update_Coroutine()); }

Routine RacePositionUI::Update_Coroutine() {
    const Ref<Text> label = GetComponent<Text>();
    const Ref<RaceManager> race = FindObjectOfType<RaceManager>();
    if (!label || !race) co_return;
    label->WarmTexts.emplace_back("0123456789 /");
    while (race && !race->IsReady()) co_await NextFrame{};
    // No place counted from 0 equals -1, so the first poll writes the label.
    int32_t prevPosition = -1;
    // Both are checked again after every wait, as either may be destroyed in between.
    while (race && label) {
        const int32_t position = race->PlayerRacePosition();
        if (position != prevPosition) {
            // The cars that were actually put on the grid, the player's included.
            const auto carCount = static_cast<int32_t>(race->SpawnedCars().size());
            label->SetText(Format("{0} / {1}", position + 1, carCount));
            prevPosition = position;
        }
        co_await Seconds{k_PollSeconds};
    }
}

} // namespace podium
