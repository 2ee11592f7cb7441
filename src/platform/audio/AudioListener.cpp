/*
 * Hands the engine the object's position and rotation as the listener pose, joining its list on
 * enable and leaving it on disable.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioEngine.h"
#include "platform/core/GameObject.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(AudioListener)

AudioListenerPose AudioListener::Pose() const {
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation()};
}

void AudioListener::OnEnable() { AudioEngine::Get().AddListener(*this); }
void AudioListener::OnDisable() { AudioEngine::Get().RemoveListener(*this); }

} // namespace podium
