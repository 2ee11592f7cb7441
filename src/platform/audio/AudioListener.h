#pragma once
// The ears of the scene, on the active camera: sounds are placed relative to its object's
// position and facing. The first enabled listener is the one heard; with none, the ears follow
// the main camera, and with no camera either they sit at the world origin facing +z.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace podium {

struct AudioListenerPose {
    Vector3 Position{0.0f};
    Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class AudioListener : public Component {
    PODIUM_COMPONENT(AudioListener)
public:
    template <class V> void VisitFields(V& v) {}

    AudioListenerPose Pose() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace podium
