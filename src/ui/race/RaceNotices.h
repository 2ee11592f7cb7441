#pragma once
// Notices over the race: "Final lap" as the player starts the last lap, and "New record" as the
// player crosses the line of the last lap faster than the level's record (the time is the whole
// race's, so the line of the last lap is the first moment it is known). Each shows for a few
// seconds with a jump in and goes; it only reads the race and the stored record.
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
    Ref<GameObject> NewRecordNotice;
    float ShowSeconds = 2.5f;

    template <class V> void VisitFields(V& v) {
        v("RaceManager", RaceManager);
        v("FinalLapNotice", FinalLapNotice);
        v("NewRecordNotice", NewRecordNotice);
        v("ShowSeconds", ShowSeconds);
    }

    void OnStart() override;
    void OnUpdate() override;

private:
    // Shows `notice` while it is younger than ShowSeconds, popping in over its first 0.3 s.
    void Animate(GameObject& notice, float age, bool allowed);

    int32_t m_LastLap = -1;
    float m_ShownAt = -1.0e9f;
    bool m_SawFinish = false;
    float m_RecordAt = -1.0e9f;
};

} // namespace podium
