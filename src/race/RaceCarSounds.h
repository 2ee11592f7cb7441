#pragma once
// Gives every car of the race its tyre, scrape, hit, wind and nitro sounds as the grid spawns it,
// whatever its model carries: the garage shows the same models and stays quiet.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace podium {

class RaceCarSounds : public Component {
    PODIUM_COMPONENT(RaceCarSounds)
public:
    template <class V> void VisitFields(V&) {}

    void OnEnable() override;
    void OnDisable() override;

private:
    ScopedConnection m_CarSpawned;
};

} // namespace podium
