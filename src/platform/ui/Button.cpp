#include "platform/ui/Button.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Button)

} // namespace podium
