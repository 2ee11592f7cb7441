#pragma once
// Removes its object, with everything under it, from release builds: debug buttons and panels
// stay in the scenes but never reach a player's screen.
#include "platform/core/Component.h"

namespace podium {

class DestroyInReleaseBuild : public Component {
    PODIUM_COMPONENT(DestroyInReleaseBuild)
public:
    template <class V> void VisitFields(V&) {}

    static bool ShouldDestroy(bool developmentBuild) { return !developmentBuild; }
    // Destroys `object` (at the end of the frame) unless this is a development build; true when
    // it did.
    static bool RemoveUnlessDevelopment(GameObject& object, bool developmentBuild);

    void OnCreate() override;
};

} // namespace podium
