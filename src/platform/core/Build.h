#pragma once
// Build flags the game reads: development builds keep debug logging, drawing and panels.

namespace podium {

#ifndef PODIUM_DEVELOPMENT
#define PODIUM_DEVELOPMENT 0
#endif

inline constexpr bool k_IsDevelopmentBuild = PODIUM_DEVELOPMENT != 0;

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, Headless };

// The platform the game runs on; the headless back end reports Headless.
RuntimePlatform CurrentPlatform();
void SetCurrentPlatform(RuntimePlatform platform);

} // namespace podium
