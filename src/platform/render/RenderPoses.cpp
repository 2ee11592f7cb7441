/*
 * Keeps the one installed pose source; a new one replaces the last.
 */
#include "platform/render/RenderPoses.h"

namespace podium {

namespace {
RenderPoseSource s_Source = nullptr;
} // namespace

void SetRenderPoseSource(RenderPoseSource source) { s_Source = source; }
RenderPoseSource GetRenderPoseSource() { return s_Source; }

} // namespace podium
