#pragma once
// Input state for one frame: keys, pointers (mouse and touches), gamepad. The window back end
// fills it from SDL events; the headless back end from scripted actions. Game code only reads it.
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

enum class Key {
    Unknown,
    Up, Down, Left, Right,
    W, A, S, D, N, P, R, M,
    Space, LeftShift, RightShift, Enter, Escape, Back, Tab, F1, F2, F11, F12,
    Count
};

enum class GamepadButton { South, East, West, North, LeftShoulder, RightShoulder, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// A pointer is a touch or the mouse (id -1). Positions are in window pixels, origin top left.
struct Pointer {
    int64_t Id = 0;
    Vector2 Position{0.0f};
    Vector2 StartPosition{0.0f};
    bool Pressed = false;   // down this frame (edge)
    bool Released = false;  // up this frame (edge)
    bool Held = false;
};

class Input {
public:
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // Escape on desktop, the back key on phones: both arrive as Key::Back too.
    static bool BackPressed() { return GetKeyDown(Key::Back); }

    static const std::vector<Pointer>& Pointers();
    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static float MouseWheel();

    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    // -1..1 for sticks (dead zone applied), 0..1 for triggers.
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GamepadConnected();

    static Vector2 ScreenSize();

    // ---- for back ends and tests ----
    // Clears the per-frame edges; called by the back end before it polls.
    static void BeginFrame();
    static void SetKey(Key key, bool down);
    static void PointerDown(int64_t id, Vector2 position);
    static void PointerMove(int64_t id, Vector2 position);
    static void PointerUp(int64_t id, Vector2 position);
    static void SetMouseButton(int button, bool down);
    static void AddMouseWheel(float delta);
    static void SetGamepadButton(GamepadButton button, bool down);
    static void SetGamepadAxis(GamepadAxis axis, float value);
    static void SetGamepadConnected(bool connected);
    static void SetScreenSize(Vector2 size);
    static void Reset();

    static Key KeyFromName(std::string_view name);
};

} // namespace podium
