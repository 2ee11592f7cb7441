/*
 * Reduces keys, gamepad buttons and analogue axes to one 0..1 strength per control by taking the
 * strongest source, so a held key outranks a half-pulled trigger. Nothing is kept between calls:
 * Value polls Input afresh, and Ramp works only on the numbers passed in, so each caller stores
 * its own smoothed value.
 */
#include "platform/vehicle/DriveControls.h"

#include "platform/input/Input.h"

#include <algorithm>

namespace podium {

namespace {

float AnyKey(std::initializer_list<Key> keys) {
    for (Key k : keys)
        if (Input::GetKey(k)) return 1.0f;
    return 0.0f;
}
float AnyButton(std::initializer_list<GamepadButton> buttons) {
    for (GamepadButton b : buttons)
        if (Input::GetGamepadButton(b)) return 1.0f;
    return 0.0f;
}
// The back end has taken the stick's dead zone out already and rescaled what is left.
float Stick(float value) { return std::clamp(value, 0.0f, 1.0f); }
} // namespace

float DriveControls::Value(DriveControl control) {
    const float stickX = Input::GetGamepadAxis(GamepadAxis::LeftX);
    switch (control) {
        case DriveControl::None: return 0.0f;
        case DriveControl::Gas:
            return std::max({AnyKey({Key::Up, Key::W}), AnyButton({GamepadButton::South}),
                             Input::GetGamepadAxis(GamepadAxis::RightTrigger)});
        case DriveControl::Brake:
            return std::max({AnyKey({Key::Down, Key::S}), AnyButton({GamepadButton::West}),
                             Input::GetGamepadAxis(GamepadAxis::LeftTrigger)});
        case DriveControl::Left:
            // Left and Right read one axis with opposite signs, and Stick cuts the negative half
            // to 0: stickX = -0.4 gives Left 0.4 and Right 0.
            return std::max({AnyKey({Key::Left, Key::A}), AnyButton({GamepadButton::DpadLeft}), Stick(-stickX)});
        case DriveControl::Right:
            return std::max({AnyKey({Key::Right, Key::D}), AnyButton({GamepadButton::DpadRight}), Stick(stickX)});
        case DriveControl::Handbrake: return std::max(AnyKey({Key::Space}), AnyButton({GamepadButton::East}));
        case DriveControl::Nitro:
            return std::max(AnyKey({Key::LeftShift, Key::RightShift, Key::N}),
                            AnyButton({GamepadButton::North, GamepadButton::RightShoulder}));
    }
    return 0.0f;
}

float DriveControls::Ramp(float current, float target, float riseRate, float fallRate, float dt) {
    const float rate = target > current ? riseRate : fallRate;
    const float step = rate * dt;
    // Landing on a target within one step keeps the value from overshooting and hovering about it:
    // 0.95 heading for 1 with a step of 0.08 gives exactly 1.
    if (std::abs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

} // namespace podium
