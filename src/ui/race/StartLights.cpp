/*
 * Turns the race's countdown number into a row of red lights that fills up, then shows all of them
 * green for a while once the race starts. The RaceStarted event only notes the moment;
 * OnLateUpdate decides whether the panel shows and repaints the lights from that state.
 */
#include "ui/race/StartLights.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "race/RaceManager.h"

#include <algorithm>

namespace podium {

PODIUM_REGISTER_COMPONENT(StartLights)

int StartLights::LitCount(int32_t number) const {
    const int count = static_cast<int>(Lights.size());
    if (number < 1) return 0;
    // With five lights, 5 lights one, 3 lights three and 1 lights all five; a 7 would give -1 and
    // is clamped to none.
    return std::clamp(count + 1 - number, 0, count);
}

void StartLights::OnCreate() {
    if (Panel) Panel->SetActive(false);
}

void StartLights::OnEnable() {
    m_RaceStarted = podium::RaceManager::RaceStarted.Subscribe([this] {
        m_Started = true;
        m_StartedAt = Time::GameTime();
    });
}

void StartLights::OnDisable() { m_RaceStarted.Disconnect(); }

void StartLights::OnLateUpdate() {
    const podium::RaceManager* race = RaceManager.Get();
    if (!race || !Panel) return;
    const float now = Time::GameTime();
    const int32_t number = race->CountdownNumber();
    if (number != m_Number) {
        m_Number = number;
        m_NumberAt = now;
        // Stays set once a positive number was seen, so the panel does not vanish if the number
        // reaches 0 before the start event.
        if (number > 0) m_Ready = true;
    }
    const bool shown = m_Ready && (!m_Started || now - m_StartedAt < GreenSeconds);
    if (Panel->ActiveSelf() != shown) Panel->SetActive(shown);
    if (!shown) return;
    // The pop is timed from the last number change, or from the start once the lights are green.
    const float sinceChange = now - (m_Started ? m_StartedAt : m_NumberAt);
    Paint(m_Started ? static_cast<int>(Lights.size()) : LitCount(m_Number), m_Started, std::clamp(sinceChange / k_PopSeconds, 0.0f, 1.0f));
}

void StartLights::Paint(int lit, bool green, float popPhase) {
    for (size_t i = 0; i < Lights.size(); ++i) {
        Image* light = Lights[i].Get();
        if (!light) continue;
        const bool on = static_cast<int>(i) < lit;
        light->ImageColor = on ? (green ? GreenColor : RedColor) : OffColor;
        // The light that came on last (or every light at the start) jumps and settles.
        const bool newest = green || static_cast<int>(i) == lit - 1;
        // Falls in a straight line from k_PopScale at phase 0 to normal size at phase 1.
        const float scale = newest ? 1.0f + (k_PopScale - 1.0f) * (1.0f - popPhase) : 1.0f;
        light->GetTransform().LocalScale = {scale, scale, 1.0f};
    }
}

} // namespace podium
