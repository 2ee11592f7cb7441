#pragma once
// The desktop back end: one SDL2 window with an OpenGL 3.3 core context (loaded through epoxy),
// its event pump feeding Input, the display queries and links. The frame loop itself belongs to
// the entry point; this only opens, pumps, presents and closes.
//
// Offscreen mode uses SDL's "offscreen" video driver (EGL on Mesa): a real GL context with no
// display, for screenshots and rendering tests. A normal open refuses to fall back to it, so a
// machine without a display gets a clear error instead of an invisible game.
#include "platform/core/Math.h"

#include <string>

namespace podium {

struct WindowOptions {
    std::string Title = "Podium";
    int Width = 1280;     // window pixels; landscape
    int Height = 720;
    bool Fullscreen = false;
    bool Resizable = true;
    bool VSync = true;
    bool Offscreen = false;
};

class Window {
public:
    // Opens the window and its GL context and attaches the renderer to it. On failure returns
    // false with a message for the player (no display, no GL 3.3), leaving nothing open.
    static bool Open(const WindowOptions& options, std::string& error);
    // Pumps the events of this frame into Input (after clearing its per-frame edges). Returns
    // false once the player asked to quit (window closed).
    static bool PollEvents();
    // Shows the frame the renderer drew.
    static void Present();
    // Detaches the renderer, then closes the context and the window. Safe when not open.
    static void Close();

    static bool IsOpen();
    static bool IsOffscreen();

    // The drawable size in pixels (what Input::ScreenSize reports); the requested size when no
    // window is open.
    static Vector2 ScreenSize();
    // The size of the display the window is on (or the main display); headless runs report the
    // override, else 1920x1080.
    static Vector2 NativeDisplaySize();
    // Frames per second of the display the window is on; 60 where it is not known.
    static float DisplayRefreshRate();
    static void OverrideNativeDisplaySize(Vector2 size);

    // The game asks for a screen resolution (the native size times the player's multiplier). A
    // desktop window keeps its size and renders at that fraction of the native size instead, and
    // leaves full screen to the player (F11).
    static void SetResolution(int width, int height, bool fullscreen);
    static Vector2 RequestedResolution();

    static bool IsFullscreen();
    static void SetFullscreen(bool fullscreen);
    static void ToggleFullscreen();
    static void SetKeepScreenOn(bool keepOn);
    // What the game last asked for, whether or not a window is open.
    static bool KeepsScreenOn();

    // Opens an http(s) link in the desktop's browser. Returns false (and logs why) when there is
    // no opener or the link is not a web link.
    static bool OpenUrl(const std::string& url);
    // A link handed to OpenUrl can reach a browser here (an opener is installed).
    static bool CanOpenUrls();
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out; the window takes the canvas's size on the page when it changed
    // (the browser's window resized or turned). Called before every frame.
    static void FollowCanvasSize();
#endif
};

} // namespace podium
