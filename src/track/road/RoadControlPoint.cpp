/*
 * Registers the control point component with the platform's component system.
 */
#include "track/road/RoadControlPoint.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RoadControlPoint)

} // namespace podium
