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
    m_WrongWayChanged.Disconnect();
}

void WrongWayMessage::Watch(PositionTracker& tracker) {
    m_WrongWayChanged = tracker.WrongWayChanged.Subscribe([this](bool wrongWay) { OnWrongWayChanged(wrongWay); });
}

void WrongWayMessage::OnWrongWayChanged(bool wrongWay) {
    Text* label = GetComponent<Text>();
    if (!label) return;
    if (wrongWay)
        label->Value = ToUpperInvariant(LocalizationManager::GetLocalizedText(k_WrongWayTextId));
    else
        label->Value.clear();
}

} // namespace podium
