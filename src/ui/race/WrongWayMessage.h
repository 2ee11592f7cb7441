#pragma once
// Shows the wrong-way warning on the race's message label: the current language's text in upper
// case while the player's tracker says the car is going the wrong way, and a cleared label at its
// every forward segment change (whatever the label shows then).
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

namespace podium {

class GameObject;
class PositionTracker;
class Text;

class WrongWayMessage : public Component {
    PODIUM_COMPONENT(WrongWayMessage)
public:
    static constexpr int32_t k_WrongWayTextId = 140029;

    template <class V> void VisitFields(V&) {}

    void OnEnable() override;
    void OnDisable() override;

    // Follows this tracker's warnings (the player's car's, once it is on the grid).
    void Watch(PositionTracker& tracker);

private:
    void OnWrongWayChanged(bool wrongWay);

    ScopedConnection m_PlayerCarSpawned;
    ScopedConnection m_WrongWayChanged;
    std::string m_Warning;
};

} // namespace podium
