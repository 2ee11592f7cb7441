/*
 * Registers the FocusScope component, whose behaviour is inline in its header.
 */
#include "platform/ui/FocusScope.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(FocusScope)

} // namespace podium
