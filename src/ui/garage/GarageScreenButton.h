#pragma once
// Binds the button on its object to one of the screen switcher's public handlers, named in the
// scene ("ShowMainScreen", "ShowModeSelectionScreen", "ShowPreferences", "ShowLevelSelectionScreen",
// "garage", "moregames", "facebook", "youtube"), while it is enabled.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <string>

namespace podium {

class GarageScreenManager;

class GarageScreenButton : public Component {
    PODIUM_COMPONENT(GarageScreenButton)
public:
    Ref<GarageScreenManager> ScreenManager;
    std::string Action;

    template <class V> void VisitFields(V& v) {
        v("ScreenManager", ScreenManager);
        v("Action", Action);
    }

    using Handler = void (GarageScreenManager::*)();
    // The switcher's handler of that name; null for a name that is no handler.
    static Handler Find(const std::string& action);
    // Runs the named handler on `screens`; false (and logged) for a name that is no handler.
    static bool Run(GarageScreenManager& screens, const std::string& action);
    // The outgoing links; their buttons hide where the platform cannot open a link.
    static bool IsLink(const std::string& action);

    void OnEnable() override;
    void OnDisable() override;

private:
    ScopedConnection m_Click;
};

} // namespace podium
