/*
 * Holds the current keyboard, pointer, mouse and gamepad state in one global struct that the
 * setters write and the getters read. Setters compare each event with the stored state and raise
 * flags for changes, which last until BeginFrame clears them. BeginFrame therefore has to run
 * before a frame's new events are fed in, while held states persist until a setter changes them.
 * Nothing is locked, so the calls belong on one thread.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>

namespace podium {

namespace {
struct State {
    std::array<bool, static_cast<size_t>(Key::Count)> Keys{};
    std::array<bool, static_cast<size_t>(Key::Count)> KeysDown{};
    std::array<bool, static_cast<size_t>(Key::Count)> KeysUp{};
    std::vector<Pointer> Pointers;
    std::array<bool, 3> Mouse{};
    std::array<bool, 3> MouseDown{};
    Vector2 MousePosition{0.0f};
    float Wheel = 0.0f;
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> Pad{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> PadDown{};
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> Axes{};
    bool PadConnected = false;
    Vector2 Screen{1920.0f, 1080.0f};
};
State s_State;

size_t Index(Key key) { return static_cast<size_t>(key); }

// The result points into the vector and is valid only until a pointer is added or removed.
Pointer* FindPointer(int64_t id) {
    for (Pointer& p : s_State.Pointers)
        if (p.Id == id) return &p;
    return nullptr;
}
} // namespace

bool Input::GetKey(Key key) { return s_State.Keys[Index(key)]; }
bool Input::GetKeyDown(Key key) { return s_State.KeysDown[Index(key)]; }
bool Input::GetKeyUp(Key key) { return s_State.KeysUp[Index(key)]; }

const std::vector<Pointer>& Input::Pointers() { return s_State.Pointers; }
Vector2 Input::MousePosition() { return s_State.MousePosition; }
// Numbers outside 0 to 2 read as not pressed.
bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && s_State.Mouse[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 3 && s_State.MouseDown[button]; }
float Input::MouseWheel() { return s_State.Wheel; }

bool Input::GetGamepadButton(GamepadButton button) { return s_State.Pad[static_cast<size_t>(button)]; }
bool Input::GetGamepadButtonDown(GamepadButton button) { return s_State.PadDown[static_cast<size_t>(button)]; }
float Input::GetGamepadAxis(GamepadAxis axis) { return s_State.Axes[static_cast<size_t>(axis)]; }
bool Input::GamepadConnected() { return s_State.PadConnected; }
Vector2 Input::ScreenSize() { return s_State.Screen; }

void Input::BeginFrame() {
    s_State.KeysDown.fill(false);
    s_State.KeysUp.fill(false);
    s_State.MouseDown.fill(false);
    s_State.PadDown.fill(false);
    s_State.Wheel = 0.0f;
    // Pointers released last frame are gone; the rest lose their edges.
    std::erase_if(s_State.Pointers, [](const Pointer& p) { return p.Released; });
    // Pressed lasts one frame, while Held stays until PointerUp.
    for (Pointer& p : s_State.Pointers) p.Pressed = false;
}

void Input::SetKey(Key key, bool down) {
    // Neither is a real key, and Count would index one past the arrays.
    if (key == Key::Unknown || key == Key::Count) return;
    const size_t i = Index(key);
    // Repeated down events for a held key raise no new edge. A press and release between two
    // BeginFrame calls leaves Keys false but both edges true, so a quick tap is not lost.
    if (down && !s_State.Keys[i]) s_State.KeysDown[i] = true;
    if (!down && s_State.Keys[i]) s_State.KeysUp[i] = true;
    s_State.Keys[i] = down;
    // Escape also acts as Back, with its own edges; the recursion ends after one level because
    // Back is a different key.
    if (key == Key::Escape) SetKey(Key::Back, down);
}

void Input::PointerDown(int64_t id, Vector2 position) {
    // An id that goes down again before BeginFrame has dropped its released entry reuses that
    // entry, so an id appears only once.
    Pointer* p = FindPointer(id);
    if (!p) {
        s_State.Pointers.push_back({});
        p = &s_State.Pointers.back();
    }
    p->Id = id;
    // PointerMove leaves StartPosition alone, so the distance dragged can be measured from it.
    p->Position = p->StartPosition = position;
    p->Pressed = true;
    p->Released = false;
    p->Held = true;
}

void Input::PointerMove(int64_t id, Vector2 position) {
    // Id -1 stands for the mouse, whose position is followed even with no button down and no entry
    // in Pointers.
    if (id == -1) s_State.MousePosition = position;
    if (Pointer* p = FindPointer(id)) p->Position = position;
}

void Input::PointerUp(int64_t id, Vector2 position) {
    if (Pointer* p = FindPointer(id)) {
        p->Position = position;
        // The entry stays in the list until the next BeginFrame, so readers see the release and
        // its final position; a tap within one frame shows Pressed and Released together.
        p->Released = true;
        p->Held = false;
    }
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) return;
    // Only the press has an edge flag here; a release shows as Mouse turning false.
    if (down && !s_State.Mouse[button]) s_State.MouseDown[button] = true;
    s_State.Mouse[button] = down;
}

// Added up, as several wheel events can arrive in one frame.
void Input::AddMouseWheel(float delta) { s_State.Wheel += delta; }

void Input::SetGamepadButton(GamepadButton button, bool down) {
    const size_t i = static_cast<size_t>(button);
    if (down && !s_State.Pad[i]) s_State.PadDown[i] = true;
    s_State.Pad[i] = down;
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) { s_State.Axes[static_cast<size_t>(axis)] = value; }
void Input::SetGamepadConnected(bool connected) { s_State.PadConnected = connected; }
void Input::SetScreenSize(Vector2 size) { s_State.Screen = size; }
// Also puts the screen size back to 1920 by 1080 and marks the gamepad as disconnected.
void Input::Reset() { s_State = State{}; }

Key Input::KeyFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> k_Names[] = {
        {"up", Key::Up}, {"down", Key::Down}, {"left", Key::Left}, {"right", Key::Right},
        {"w", Key::W}, {"a", Key::A}, {"s", Key::S}, {"d", Key::D}, {"n", Key::N}, {"p", Key::P},
        {"r", Key::R}, {"m", Key::M}, {"space", Key::Space}, {"shift", Key::LeftShift},
        {"rshift", Key::RightShift}, {"enter", Key::Enter}, {"escape", Key::Escape}, {"back", Key::Back},
        {"tab", Key::Tab}, {"f1", Key::F1}, {"f2", Key::F2}, {"f11", Key::F11}, {"f12", Key::F12},
    };
    // The match is exact and case-sensitive, so "Up" is not found. Unmatched names give
    // Key::Unknown, which SetKey ignores.
    for (const auto& [n, k] : k_Names)
        if (n == name) return k;
    return Key::Unknown;
}

} // namespace podium
