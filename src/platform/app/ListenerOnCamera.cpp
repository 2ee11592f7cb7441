// With no listener in the scene the ears go with the camera that fills the screen. Audio sits below
// rendering, so the link is made here, where both are known, once per process.
#include "platform/audio/AudioEngine.h"
#include "platform/render/Camera.h"

namespace podium {
namespace {

bool MainCameraPose(AudioListenerPose& pose) {
    const Camera* camera = Camera::Main();
    if (!camera) return false;
    const Transform& t = camera->GetTransform();
    pose = {t.Position(), t.Rotation()};
    return true;
}

const bool s_Linked = (AudioEngine::SetFallbackListener(&MainCameraPose), true);

} // namespace
} // namespace podium
