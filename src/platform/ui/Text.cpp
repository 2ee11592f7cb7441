#include "platform/ui/Text.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(Text)

} // namespace podium
