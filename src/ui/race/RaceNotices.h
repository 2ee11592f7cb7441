#pragma once
// Notices over the race: "Final lap" as the player starts the last lap. Each shows for a few
// seconds with a jump in and goes; it only reads the race.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace podium {

class GameObject;
class RaceManager;

class RaceNotices : public Component {
    PODIUM_COMPONENT(RaceNotices)
public:
    Ref<podium::RaceManager> RaceManager;
    Ref<GameObject> FinalLapNotice;
    float ShowSeconds = 2.5f;

    template <class V> void VisitFields(V& v) {
        v("RaceManager", RaceManager);
        v("FinalLapNotice", FinalLapNotice);
        v("ShowSeconds", ShowSeconds);
    }

    void OnCreate() override;
    void OnUpdate() override;

private:
    int32_t m_LastLap = -1;
    float m_ShownAt = -1.0e9f;
};

} // namespace podium
