/*
 * Links two events to one label. The race manager's spawn event delivers the player's car, Watch
 * subscribes to that car's tracker, and the tracker's wrong-way event then writes or clears the
 * text. Unless Watch is called directly, the component must be enabled before the car spawns.
 */
#include "ui/race/WrongWayMessage.h"

#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "track/PositionTracker.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(WrongWayMessage)

void WrongWayMessage::OnEnable() {
    m_PlayerCarSpawned = RaceManager::PlayerCarSpawned.Subscribe([this](GameObject& car) {
        if (PositionTracker* tracker = car.GetComponent<PositionTracker>()) Watch(*tracker);
    });
}

void WrongWayMessage::OnDisable() {
    m_PlayerCarSpawned.Disconnect();
    // The tracker is let go as well, so after being enabled again the label stays untouched until
    // another car spawns or Watch is called.
    m_WrongWayChanged.Disconnect();
}

void WrongWayMessage::Watch(PositionTracker& tracker) {
    // Read in the race's language once, so that a warning shown while racing allocates nothing.
    m_Warning = ToUpperInvariant(LocalizationManager::GetLocalizedText(k_WrongWayTextId));
    if (Text* label = GetComponent<Text>()) label->WarmTexts.push_back(m_Warning);
    m_WrongWayChanged = tracker.WrongWayChanged.Subscribe([this](bool wrongWay) { OnWrongWayChanged(wrongWay); });
}

void WrongWayMessage::OnWrongWayChanged(bool wrongWay) {
    Text* label = GetComponent<Text>();
    if (!label) return;
    if (wrongWay)
        label->SetText(m_Warning);
    else
        label->Value.clear();
}

} // namespace podium
