/*
 * Keeps one process-wide platform value, which reads as LinuxPlayer until SetCurrentPlatform
 * replaces it.
 */
#include "platform/core/Build.h"

namespace podium {

namespace {
RuntimePlatform s_Platform = RuntimePlatform::LinuxPlayer;
}

RuntimePlatform CurrentPlatform() { return s_Platform; }
void SetCurrentPlatform(RuntimePlatform platform) { s_Platform = platform; }

} // namespace podium
