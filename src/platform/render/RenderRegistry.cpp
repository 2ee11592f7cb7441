/*
 * Creates the one shared registry when it is first asked for.
 */
#include "platform/render/RenderRegistry.h"

namespace podium {

RenderRegistry& RenderRegistry::Get() {
    static RenderRegistry registry;
    return registry;
}

} // namespace podium
