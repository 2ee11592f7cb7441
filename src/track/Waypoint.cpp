#include "track/Waypoint.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Waypoint)

} // namespace podium
