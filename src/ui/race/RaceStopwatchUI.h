#pragma once
// The race clock on the HUD, in whole seconds, and the game's two time formats (the finish panel
// uses the one with milliseconds). The label is rewritten once per second of race time at most.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace podium {

class RaceManager;
class Text;

class RaceStopwatchUI : public Component {
    PODIUM_COMPONENT(RaceStopwatchUI)
public:
    template <class V> void VisitFields(V&) {}

    // "mm:ss", rounded to the millisecond first; whole hours are dropped, and the parts of a
    // negative time carry their own minus sign ("00:-05").
    static std::string TimeToString(float time);
    // "mm:ss.fff", rounded the same way.
    static std::string TimeToStringWithMs(float time);

    void OnCreate() override;
    void OnUpdate() override;

private:
    Ref<Text> m_Text;
    float m_LastTime = 0.0f;   // seconds, the value last shown
    Ref<RaceManager> m_RaceManager;
};

} // namespace podium
