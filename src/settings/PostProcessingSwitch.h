#pragma once
// Keeps a camera's post-processing effect in step with the player's setting outside a race (the
// garage): on its first frame and whenever the preferences panel closes. In the race the pause
// menu does this along with the other display settings.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/PostProcessing.h"

namespace podium {

class PostProcessingSwitch : public Component {
    PODIUM_COMPONENT(PostProcessingSwitch)
public:
    Ref<podium::PostProcessing> PostProcessing;   // empty: the one on this object

    template <class V> void VisitFields(V& v) { v("PostProcessing", PostProcessing); }

    void Apply();

    void OnStart() override;
    void OnDestroy() override;

private:
    Connection m_PreferencesClosed;
};

} // namespace podium
