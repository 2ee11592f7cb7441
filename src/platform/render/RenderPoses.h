#pragma once
// Where objects are drawn between physics steps. The physics layer installs a source that lists
// the bodies' poses interpolated between their last two steps; an object under such a body is
// drawn at the body's interpolated pose with its own local offsets below it. Without a source the
// renderer draws the transforms as they are.
#include "platform/core/Math.h"

#include <vector>

namespace podium {

class GameObject;

struct InterpolatedPose {
    const GameObject* Object = nullptr;
    Vector3 Position{0.0f};
    Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Fills `out` with the poses at `interpolation` (0: the last step, 1: one step later).
using RenderPoseSource = void (*)(float interpolation, std::vector<InterpolatedPose>& out);
void SetRenderPoseSource(RenderPoseSource source);
RenderPoseSource GetRenderPoseSource();

} // namespace podium
