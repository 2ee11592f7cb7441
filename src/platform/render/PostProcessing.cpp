/*
 * Registers the post-processing component, which holds settings and no logic.
 */
#include "platform/render/PostProcessing.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(PostProcessing)

} // namespace podium
