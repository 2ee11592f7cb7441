#pragma once
// Brings in the shared scene beside the one that starts, when it is not there yet. Meanwhile the
// scene's own cameras are switched off and a camera that sees only the user interface draws the
// loading overlay; once the shared scene is in, the cameras come back. The overlay stays shown for
// the scene that runs next to hide.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace podium {

class LoadCommonScene : public Component {
    PODIUM_COMPONENT(LoadCommonScene)
public:
    static constexpr const char* k_CommonSceneName = "Common";
    static constexpr const char* k_UiLayerName = "UI";

    template <class V> void VisitFields(V&) {}

    void OnStart() override;

private:
    Routine Start_Coroutine();
};

} // namespace podium
