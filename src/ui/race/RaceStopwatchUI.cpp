#include "ui/race/RaceStopwatchUI.h"

#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"

#include <cstdint>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceStopwatchUI)

namespace {
struct TimeParts {
    int64_t Minutes;
    int64_t Seconds;
    int64_t Millis;
};

// Rounded half away from zero to the millisecond; integer division truncates towards zero, so a
// negative time gives negative parts.
TimeParts Split(float time) {
    const double scaled = static_cast<double>(time) * 1000.0;
    const auto ms = static_cast<int64_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    return {(ms / 60000) % 60, (ms / 1000) % 60, ms % 1000};
}
} // namespace

std::string RaceStopwatchUI::TimeToString(float time) {
    const TimeParts p = Split(time);
    return Format("{0:D2}:{1:D2}", p.Minutes, p.Seconds);
}

std::string RaceStopwatchUI::TimeToStringWithMs(float time) {
    const TimeParts p = Split(time);
    return Format("{0:D2}:{1:D2}.{2:D3}", p.Minutes, p.Seconds, p.Millis);
}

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
        label->SetText(TimeToString(t));
        m_LastTime = t;
    }
}

} // namespace podium
