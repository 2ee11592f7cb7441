#include "ui/race/RaceFinishedScreen.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceFinishedScreen)

} // namespace podium
