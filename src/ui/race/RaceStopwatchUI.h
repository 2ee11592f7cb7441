#pragma once
// The race clock on the HUD, in whole seconds (the formats are in race/RaceTime.h). The label is
// rewritten once per second of race time at most.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace podium {

class RaceManager;
class Text;

class RaceStopwatchUI : public Component {
    PODIUM_COMPONENT(RaceStopwatchUI)
public:
    template <class V> void VisitFields(V&) {}

    void OnCreate() override;
    void OnUpdate() override;

private:
    Ref<Text> m_Text;
    float m_LastTime = 0.0f;   // seconds, the value last shown
    Ref<RaceManager> m_RaceManager;
};

} // namespace podium
