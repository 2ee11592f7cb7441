/*
 * While enabled, gives each car announced by RaceManager::CarSpawned a CarEffects, reusing the one
 * its model brought, and turns speed lines on for the player's car alone.
 */
#include "race/RaceCarEffects.h"

#include "platform/core/GameObject.h"
#include "props/CarEffects.h"
#include "race/RaceManager.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceCarEffects)

void RaceCarEffects::OnEnable() {
    m_CarSpawned = RaceManager::CarSpawned.Subscribe([](GameObject& car, bool isAI) {
        CarEffects* effects = car.GetComponent<CarEffects>();
        if (!effects) effects = car.AddComponent<CarEffects>();
        effects->SpeedLines = !isAI;
    });
}

void RaceCarEffects::OnDisable() { m_CarSpawned = ScopedConnection(); }

} // namespace podium
