#include "ui/race/RaceLoadingProgress.h"

#include "platform/core/RunOptions.h"
#include "race/RaceManager.h"
#include "scenes/LoadingScreen.h"

#include <cstdint>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceLoadingProgress)

void RaceLoadingProgress::Report() {
    podium::RaceManager* race = RaceManager.Get();
    if (m_Done || !race) return;
    const int32_t total = RunOptions::Current().CarCount >= 0 ? RunOptions::Current().CarCount : race->CarCount;
    // One step per car model loaded and one for the race being ready to count down.
    m_Done = race->IsReady() || race->HasFailed();
    LoadingScreen::ReportSetUp(m_Done ? total + 1 : race->LoadedCars(), total + 1);
}

} // namespace podium
