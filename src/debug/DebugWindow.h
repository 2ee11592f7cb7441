#pragma once
// The in-race debug panel of development builds: its own button shows and hides a panel of
// finish buttons, and finish button i ends the player's race at place i (0 for first), as if the
// player had crossed the line there. Release builds remove the whole object on creation. It goes
// away when the result comes, so it never covers the finish panel.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <vector>

namespace podium {

class Button;
class GameObject;
class RaceManager;

class DebugWindow : public Component {
    PODIUM_COMPONENT(DebugWindow)
public:
    std::vector<Ref<Button>> FinishButtons;
    Ref<podium::RaceManager> RaceManager;
    Ref<GameObject> Panel;

    template <class V> void VisitFields(V& v) {
        v("FinishButtons", FinishButtons);
        v("RaceManager", RaceManager);
        v("Panel", Panel);
    }

    void Toggle();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Connection m_ToggleListener;
    ScopedConnection m_FinishedListener;
};

} // namespace podium
