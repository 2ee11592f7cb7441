#include "debug/DestroyInReleaseBuild.h"

#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(DestroyInReleaseBuild)

bool DestroyInReleaseBuild::RemoveUnlessDevelopment(GameObject& object, bool developmentBuild) {
    if (!ShouldDestroy(developmentBuild)) return false;
    // Hidden at once: the destroy itself waits for the frame's end, after this frame is drawn.
    object.SetActive(false);
    Destroy(&object);
    return true;
}

void DestroyInReleaseBuild::OnCreate() { RemoveUnlessDevelopment(*GetGameObject(), k_IsDevelopmentBuild); }

} // namespace podium
