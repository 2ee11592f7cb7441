/*
 * While enabled, listens to RaceManager::CarSpawned and adds CarSounds to a car without one, so a
 * model that brings its own keeps it.
 */
#include "race/RaceCarSounds.h"

#include "cars/CarSounds.h"
#include "platform/core/GameObject.h"
#include "race/RaceManager.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceCarSounds)

void RaceCarSounds::OnEnable() {
    m_CarSpawned = RaceManager::CarSpawned.Subscribe([](GameObject& car, bool) {
        if (!car.GetComponent<CarSounds>()) car.AddComponent<CarSounds>();
    });
}

void RaceCarSounds::OnDisable() { m_CarSpawned = ScopedConnection(); }

} // namespace podium
