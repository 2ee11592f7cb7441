#include "ui/race/RaceStopwatchUI.h"

#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "race/RaceTime.h"

#include <cstdint>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceStopwatchUI)

void RaceStopwatchUI::OnCreate() {
    m_RaceManager = FindObjectOfType<RaceManager>();
    m_Text = GetComponent<Text>();
    if (m_Text) m_Text->SetText("00:00");
}

void RaceStopwatchUI::OnUpdate() {
    const RaceManager* race = m_RaceManager.Get();
    Text* label = m_Text.Get();
    if (!race || !label) return;
    const float t = race->StopwatchTime();
    if (static_cast<int64_t>(t) > static_cast<int64_t>(m_LastTime)) {
        label->SetText(RaceTime::TimeToString(t));
        m_LastTime = t;
    }
}

} // namespace podium
