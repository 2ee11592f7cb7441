/*
 * Owns the game's single SDL window, its OpenGL context and the open gamepads, and turns SDL
 * events into Input calls. Open builds these up in stages and Close undoes whatever was reached,
 * so most failures inside Open simply call Close. Each frame PollEvents starts a new input frame
 * and drains the event queue, and Present swaps the finished picture in. Two units of size run
 * through the code: window coordinates, in which SDL reports the mouse, and drawable pixels, which
 * the renderer and Input use. Everything shares one file-level state.
 */
#include "platform/app/Window.h"

#include "platform/app/WindowEvents.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

namespace podium {

namespace window_events {

// Keycodes follow the keyboard layout, not the key's position, so Key::W is the key that types w.
// Both Enter keys give the same Key, and unlisted ones give Key::Unknown.
Key KeyFromKeycode(int32_t keycode) {
    switch (keycode) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_n: return Key::N;
    case SDLK_p: return Key::P;
    case SDLK_r: return Key::R;
    case SDLK_m: return Key::M;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_TAB: return Key::Tab;
    case SDLK_F1: return Key::F1;
    case SDLK_F2: return Key::F2;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    default: return Key::Unknown;
    }
}

// Maps a raw stick reading to -1..1 with a dead zone around the centre. What lies beyond the dead
// zone is stretched over the full range, so the value grows from 0 at its edge and does not jump
// to 0.15. Raw 16384 is about 0.5, which gives (0.5 - 0.15) / 0.85, or about 0.41.
float StickValue(int16_t raw) {
    constexpr float k_DeadZone = 0.15f;
    // The clamp is needed for the lowest raw value: -32768 / 32767 falls just below -1.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    const float magnitude = std::fabs(v);
    if (magnitude <= k_DeadZone) return 0.0f;
    return std::copysign((magnitude - k_DeadZone) / (1.0f - k_DeadZone), v);
}

// Triggers rest at 0 and only go up, so the range is 0..1; no dead zone is applied.
float TriggerValue(int16_t raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f); }

// SDL gives finger positions as fractions of the window: 0.5 across a drawable 1280 wide is pixel
// 640. The clamp keeps a finger that slides past the edge on the screen.
Vector2 TouchToPixels(float x, float y, Vector2 drawableSize) {
    return {std::clamp(x, 0.0f, 1.0f) * drawableSize.x, std::clamp(y, 0.0f, 1.0f) * drawableSize.y};
}

// On a high-density display the drawable has more pixels than the window has units: with a
// 1280x720 window and a 2560x1440 drawable, (100, 50) becomes (200, 100). A window size of zero
// leaves the position unscaled and avoids the division.
Vector2 MouseToPixels(int x, int y, Vector2 windowSize, Vector2 drawableSize) {
    const float sx = windowSize.x > 0.0f ? drawableSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0.0f ? drawableSize.y / windowSize.y : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

} // namespace window_events

namespace {

struct State {
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    bool Offscreen = false;
    bool Fullscreen = false;
    // Tells Close whether the SDL subsystems have to be shut down; it is already true when opening
    // the window itself fails.
    bool VideoStarted = false;
    // The size last asked of Open, reported as the window and screen size while no window exists.
    Vector2 RequestedSize{1280.0f, 720.0f};
    // The size last passed to SetResolution, kept as given; it is not the window's size.
    Vector2 Requested{0.0f};
    bool NativeOverridden = false;
    Vector2 NativeOverride{1920.0f, 1080.0f};
    // Keyed by joystick instance id, since that is what SDL's removal event carries. Each pointer
    // is an open handle, closed on removal or in Close.
    std::map<SDL_JoystickID, SDL_GameController*> Controllers;
};
State s_State;
// Kept outside State and left alone by Close, so the choice outlasts a window.
bool s_KeepScreenOn = false;

// In window coordinates, the unit of SDL's mouse events, which can differ from drawable pixels.
Vector2 WindowSize() {
    if (!s_State.Window) return s_State.RequestedSize;
    int w = 0, h = 0;
    SDL_GetWindowSize(s_State.Window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void UpdateDrawableSize() {
    if (!s_State.Window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s_State.Window, &w, &h);
    Renderer::Get().SetDrawableSize(w, h);
    // Input gets at least 1x1 even when the drawable has no area, so dividing by the screen size
    // stays defined.
    Input::SetScreenSize({static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))});
}

// Named by position on the pad, with SDL's A at the bottom. Buttons outside the list give nothing,
// and HandleEvent ignores them.
std::optional<GamepadButton> PadButton(uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return std::nullopt;
    }
}

void OnAxis(const SDL_ControllerAxisEvent& e) {
    using namespace window_events;
    switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: Input::SetGamepadAxis(GamepadAxis::LeftX, StickValue(e.value)); break;
    // SDL's y axes grow downwards; the game's grow upwards like its world.
    case SDL_CONTROLLER_AXIS_LEFTY: Input::SetGamepadAxis(GamepadAxis::LeftY, -StickValue(e.value)); break;
    case SDL_CONTROLLER_AXIS_RIGHTX: Input::SetGamepadAxis(GamepadAxis::RightX, StickValue(e.value)); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: Input::SetGamepadAxis(GamepadAxis::RightY, -StickValue(e.value)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::SetGamepadAxis(GamepadAxis::LeftTrigger, TriggerValue(e.value)); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::SetGamepadAxis(GamepadAxis::RightTrigger, TriggerValue(e.value)); break;
    default: break;
    }
}

// Numbers the buttons left 0, right 1, middle 2, which is not SDL's order (left, middle, right).
int MouseButtonIndex(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// False when the player asked to quit.
bool HandleEvent(const SDL_Event& e) {
    using namespace window_events;
    // In drawable pixels, the target unit of the mouse and touch conversions below.
    const Vector2 drawable = Input::ScreenSize();
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateDrawableSize();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key keeps sending key-down events. Dropping the repeats leaves one change per
        // press and stops a held F11 from flipping fullscreen back and forth.
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const Key key = KeyFromKeycode(e.key.keysym.sym);
        Input::SetKey(key, down);
        if (key == Key::F11 && down) Window::ToggleFullscreen();
        break;
    }
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. Without this test one finger would move both
        // its own pointer and the mouse's, which has id -1.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::PointerMove(-1, MouseToPixels(e.motion.x, e.motion.y, WindowSize(), drawable));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;   // touches arrive as finger events
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int index = MouseButtonIndex(e.button.button);
        Input::SetMouseButton(index, down);
        // Only the left button drives the pointer; the others are reported as buttons alone.
        if (index == 0) {
            const Vector2 p = MouseToPixels(e.button.x, e.button.y, WindowSize(), drawable);
            if (down) Input::PointerDown(-1, p);
            else Input::PointerUp(-1, p);
        }
        break;
    }
    // The precise value keeps the fractions of a step that smooth wheels and touchpads send.
    case SDL_MOUSEWHEEL: Input::AddMouseWheel(e.wheel.preciseY); break;
    case SDL_FINGERDOWN: Input::PointerDown(static_cast<int64_t>(e.tfinger.fingerId), TouchToPixels(e.tfinger.x, e.tfinger.y, drawable)); break;
    case SDL_FINGERMOTION: Input::PointerMove(static_cast<int64_t>(e.tfinger.fingerId), TouchToPixels(e.tfinger.x, e.tfinger.y, drawable)); break;
    case SDL_FINGERUP: Input::PointerUp(static_cast<int64_t>(e.tfinger.fingerId), TouchToPixels(e.tfinger.x, e.tfinger.y, drawable)); break;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad `which` is a device index, good only for opening it; the lasting
        // instance id is read from the opened pad. In the removal event below `which` is that
        // instance id.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            s_State.Controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            Input::SetGamepadConnected(true);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = s_State.Controllers.find(e.cdevice.which); it != s_State.Controllers.end()) {
            SDL_GameControllerClose(it->second);
            s_State.Controllers.erase(it);
        }
        // Still connected while another pad remains open.
        Input::SetGamepadConnected(!s_State.Controllers.empty());
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // The pad's id is not passed on, so all open pads act as one. The same holds for the axes.
        if (auto button = PadButton(e.cbutton.button)) Input::SetGamepadButton(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: OnAxis(e.caxis); break;
    default: break;
    }
    return true;
}

#ifndef __EMSCRIPTEN__
bool ExecutableOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream folders(path);
    std::string folder;
    std::error_code ec;
    // Looks for the name in each folder of PATH and skips empty entries. The error code overload
    // makes a folder that cannot be examined count as a miss, where the other would throw.
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / name, ec)) return true;
    return false;
}
#endif

} // namespace

// Returns false with the reason in `error`. Order matters: the driver hint comes before video
// starts, the OpenGL attributes before the window and context are created, and the context is
// current before the renderer attaches to it.
bool Window::Open(const WindowOptions& options, std::string& error) {
    Close();
    // An earlier offscreen window in this process must not make this one invisible too.
    if (options.Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    // Set as soon as video runs, so that each later failure can rely on Close to shut it down.
    s_State.VideoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without a usable display SDL may settle on its offscreen driver by itself. The start would
    // then succeed with a window nobody can see, so it is treated as a failure.
    if (!options.Offscreen && driver && std::string_view(driver) == "offscreen") {
        error = "no display to open a window on (only the offscreen video driver is available)";
        Close();
        return false;
    }
    // Gamepads are optional: a machine without the joystick subsystem still plays with the keyboard.
    if (!options.Offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("no gamepad support: ") + SDL_GetError());

#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own targets; the window only receives finished frames.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    const int width = std::max(options.Width, 1), height = std::max(options.Height, 1);
    s_State.RequestedSize = {static_cast<float>(width), static_cast<float>(height)};
    // With high density allowed the drawable may be larger than the size asked for, which is why
    // it is queried separately further down.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.Offscreen) flags |= SDL_WINDOW_HIDDEN;
    else if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s_State.Window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!s_State.Window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    s_State.Context = SDL_GL_CreateContext(s_State.Window);
    if (!s_State.Context) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(s_State.Window, s_State.Context);
    // Interval -1 is adaptive sync, where a late frame is shown at once and does not wait for the
    // next refresh. Drivers may refuse it, and then plain sync (1) is used.
    if (options.VSync && !options.Offscreen && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (options.Offscreen || !options.VSync) SDL_GL_SetSwapInterval(0);
    s_State.Offscreen = options.Offscreen;
    s_State.Fullscreen = options.Fullscreen && !options.Offscreen;

    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(s_State.Window, &drawableWidth, &drawableHeight);
    // The offscreen driver reports no drawable size; it draws at the size asked for.
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        drawableWidth = width;
        drawableHeight = height;
    }
    if (!Renderer::Get().AttachContext(drawableWidth, drawableHeight, error)) {
        Close();
        return false;
    }
    Renderer::Get().SetPresentToWindow(!options.Offscreen);
    Input::SetScreenSize({static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    return true;
}

bool Window::PollEvents() {
    // Comes before the events, so they land in the new input frame, and it runs even when video
    // has not been started.
    Input::BeginFrame();
    if (!s_State.VideoStarted) return true;
    bool keepRunning = true;
    SDL_Event e;
    // The queue is emptied even after a quit request, so events behind it still reach Input.
    while (SDL_PollEvent(&e))
        if (!HandleEvent(e)) keepRunning = false;
    return keepRunning;
}

void Window::Present() {
    if (s_State.Window && s_State.Context) SDL_GL_SwapWindow(s_State.Window);
}

// Releases in reverse order of dependence: the renderer lets go while its context still exists,
// the pads close before their subsystem stops, and the context goes before its window. The guards
// and the resets to null allow a call with nothing open, as Open makes at its start. The requested
// sizes and the display override survive.
void Window::Close() {
    Renderer::Get().DetachContext();
    for (auto& [id, pad] : s_State.Controllers) SDL_GameControllerClose(pad);
    s_State.Controllers.clear();
    if (s_State.Context) SDL_GL_DeleteContext(s_State.Context);
    if (s_State.Window) SDL_DestroyWindow(s_State.Window);
    s_State.Context = nullptr;
    s_State.Window = nullptr;
    if (s_State.VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    s_State.VideoStarted = false;
    s_State.Offscreen = false;
    s_State.Fullscreen = false;
}

bool Window::IsOpen() { return s_State.Window != nullptr; }
bool Window::IsOffscreen() { return s_State.Window && s_State.Offscreen; }

// Drawable pixels while a window is open, otherwise the size last requested.
Vector2 Window::ScreenSize() {
    if (!s_State.Window) return s_State.RequestedSize;
    return Renderer::Get().DrawableSize();
}

// An override wins. Otherwise this is the desktop mode of the display the window is on, and
// 1920x1080 when there is no visible window or SDL cannot tell.
Vector2 Window::NativeDisplaySize() {
    if (s_State.NativeOverridden) return s_State.NativeOverride;
    if (s_State.Window && !s_State.Offscreen) {
        SDL_DisplayMode mode;
        // SDL returns a negative index on failure; the clamp falls back to the first display.
        const int display = std::max(SDL_GetWindowDisplayIndex(s_State.Window), 0);
        if (SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.w > 0 && mode.h > 0)
            return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
    }
    return {1920.0f, 1080.0f};
}

float Window::DisplayRefreshRate() {
    constexpr float k_UnknownRateHz = 60.0f;
    if (!s_State.Window || s_State.Offscreen) return k_UnknownRateHz;
    SDL_DisplayMode mode;
    const int display = std::max(SDL_GetWindowDisplayIndex(s_State.Window), 0);
    // SDL reports a rate of 0 when it is unknown, which would be useless as a frame cap, so 60 is
    // returned in that case.
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return static_cast<float>(mode.refresh_rate);
    return k_UnknownRateHz;
}

void Window::OverrideNativeDisplaySize(Vector2 size) {
    // A size with a side of zero or less switches the override off again.
    s_State.NativeOverridden = size.x > 0.0f && size.y > 0.0f;
    s_State.NativeOverride = size;
}

// Leaves the window's size alone and changes the scale the renderer draws at: 1280x720 on a
// 1920x1080 display gives 1280 / 1920, or about 0.67. Comparing the longer sides makes it work the
// same in portrait and landscape. A width of zero or less is recorded but leaves the scale as it
// is.
void Window::SetResolution(int width, int height, bool fullscreen) {
    s_State.Requested = {static_cast<float>(width), static_cast<float>(height)};
    const Vector2 native = NativeDisplaySize();
    const float longSide = std::max(native.x, native.y);
    if (width > 0 && longSide > 0.0f) Renderer::SetRenderScale(static_cast<float>(std::max(width, height)) / longSide);
}

Vector2 Window::RequestedResolution() { return s_State.Requested; }

bool Window::IsFullscreen() { return s_State.Fullscreen; }

void Window::SetFullscreen(bool fullscreen) {
    if (!s_State.Window || s_State.Offscreen) return;
    // The desktop kind of fullscreen keeps the display's own mode. The flag follows only when SDL
    // succeeds, so IsFullscreen and the toggle match what is on screen.
    if (SDL_SetWindowFullscreen(s_State.Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        s_State.Fullscreen = fullscreen;
        UpdateDrawableSize();
    }
}

void Window::ToggleFullscreen() { SetFullscreen(!s_State.Fullscreen); }

void Window::SetKeepScreenOn(bool keepOn) {
    s_KeepScreenOn = keepOn;
    if (!s_State.VideoStarted) return;
    if (keepOn) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

// Reports the last request, which is stored even while video is not running.
bool Window::KeepsScreenOn() { return s_KeepScreenOn; }

#ifdef __EMSCRIPTEN__
// In the page a link opens in a new tab of the browser the game runs in.
bool Window::CanOpenUrls() { return true; }
#else
bool Window::CanOpenUrls() { return ExecutableOnPath("xdg-open"); }
#endif

bool Window::OpenUrl(const std::string& url) {
    // rfind with position 0 can match only at the start, so this is a prefix test. Other schemes,
    // such as file:, are refused, as is a prefix in capitals.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("not a web link, not opened: " + url);
        return false;
    }
    // SDL reports success even when the desktop has no opener, so look for one first.
    if (!CanOpenUrls()) {
        Log::Warning("no program to open links with (xdg-open); not opened: " + url);
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
// Brings the SDL window to the size the page's layout gives the canvas. The size is cut to whole
// units before comparing, so a canvas 800.6 wide matches a window of 800 and is not resized again
// on each call.
void Window::FollowCanvasSize() {
    if (!s_State.Window) return;
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int width = static_cast<int>(cssWidth), height = static_cast<int>(cssHeight);
    int currentWidth = 0, currentHeight = 0;
    SDL_GetWindowSize(s_State.Window, &currentWidth, &currentHeight);
    if (width < 1 || height < 1 || (width == currentWidth && height == currentHeight)) return;
    SDL_SetWindowSize(s_State.Window, width, height);
    // Renderer and Input learn the new size at once, without waiting for the resize event.
    UpdateDrawableSize();
}
#endif

} // namespace podium
