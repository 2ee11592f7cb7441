/*
 * Copies the stored post-processing preference onto the effect at the start and again each time
 * Preferences::Closed is raised.
 */
#include "settings/PostProcessingSwitch.h"

#include "platform/core/GameObject.h"
#include "settings/Preferences.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(PostProcessingSwitch)

void PostProcessingSwitch::Apply() {
    podium::PostProcessing* effect = PostProcessing ? PostProcessing.Get() : GetGameObject()->GetComponent<podium::PostProcessing>();
    if (effect) effect->SetEnabled(Preferences::IsPostProcessingEnabled());
}

void PostProcessingSwitch::OnStart() {
    m_PreferencesClosed = Preferences::Closed.Subscribe([this] { Apply(); });
    Apply();
}

// The handler captures this component, so the subscription must end with it.
void PostProcessingSwitch::OnDestroy() { m_PreferencesClosed.Disconnect(); }

} // namespace podium
