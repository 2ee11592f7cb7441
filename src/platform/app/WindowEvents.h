#pragma once
// How the window's raw device input becomes Input state: plain-value translations, kept apart
// from the event pump so they can be checked without a display.
#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <cstdint>

namespace podium::window_events {

// The game's key for an SDL key code (SDL_Keycode); Unknown for keys the game does not use. The
// phone's back key arrives as Key::Back; Escape stays Escape (Input adds Back for it).
Key KeyFromKeycode(int32_t keycode);
// A stick axis (-32768..32767) as -1..1 with a dead zone around the centre, rescaled so the
// output still reaches 1 at full travel; triggers (0..32767) as 0..1.
float StickValue(int16_t raw);
float TriggerValue(int16_t raw);
// A touch position (0..1 over the window) in drawable pixels.
Vector2 TouchToPixels(float x, float y, Vector2 drawableSize);
// A mouse position in window coordinates (which differ from pixels on high-density screens).
Vector2 MouseToPixels(int x, int y, Vector2 windowSize, Vector2 drawableSize);

} // namespace podium::window_events
