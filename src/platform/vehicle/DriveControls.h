#pragma once
// The driving controls of a desktop player: arrows or WASD, Space for the handbrake, Shift or N
// for nitro, and a gamepad (left stick, triggers, face buttons). Touch buttons and the keyboard
// player input both read them.
#include <cstdint>

namespace podium {

enum class DriveControl : int32_t { None, Gas, Brake, Left, Right, Handbrake, Nitro };

class DriveControls {
public:
    // 0..1: keys give 1, triggers and the stick give their analogue value.
    static float Value(DriveControl control);
    static bool Held(DriveControl control) { return Value(control) > 0.0f; }
    // An input that ramps up at `riseRate` per second while held and falls at `fallRate` when
    // let go, to `target` (0..1).
    static float Ramp(float current, float target, float riseRate, float fallRate, float dt);
};

} // namespace podium
