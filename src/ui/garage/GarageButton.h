#pragma once
// Makes the button on its object take the player back to the garage, in place of the scene that
// is loaded now.
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace podium {

class GarageButton : public Component {
    PODIUM_COMPONENT(GarageButton)
public:
    static constexpr const char* k_GarageSceneName = "Garage";

    template <class V> void VisitFields(V&) {}

    static void OnClick();

    void OnEnable() override;
    void OnDisable() override;

private:
    ScopedConnection m_Click;
};

} // namespace podium
