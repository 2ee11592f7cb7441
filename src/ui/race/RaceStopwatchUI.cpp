/*
 * Looks up the race and its own label once at creation, then compares the race's stopwatch with
 * the last shown time every frame.
 */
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
    if (m_Text) {
        m_Text->SetText("00:00");
        m_Text->WarmTexts.emplace_back("0123456789:-");
    }
}

void RaceStopwatchUI::OnUpdate() {
    const RaceManager* race = m_RaceManager.Get();
    Text* label = m_Text.Get();
    if (!race || !label) return;
    const float t = race->StopwatchTime();
    // Compares whole seconds: 12.1 to 12.9 writes nothing, 12.9 to 13.0 does. Up to the first
    // second the initial "00:00" stands.
    if (static_cast<int64_t>(t) > static_cast<int64_t>(m_LastTime)) {
        RaceTime::Buffer buffer;
        label->SetText(RaceTime::WriteTime(t, buffer));
        m_LastTime = t;
    }
}

} // namespace podium
