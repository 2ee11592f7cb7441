#pragma once
// The game's loop in a window, and the screenshot run (a hidden offscreen window, a fixed frame
// time, a PNG of the last frame). Plugged into Application with SetWindowedLoop.
#include "platform/app/Application.h"

namespace podium {

int RunWindowedLoop(const AppOptions& options);

} // namespace podium
