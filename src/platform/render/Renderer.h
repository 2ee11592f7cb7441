#pragma once
// The forward renderer. Each frame it draws the active cameras by depth into a scene target at
// the render scale (multisampled where a quality level asks): per camera the sun's shadow map,
// opaque meshes near to far, the sky behind them, lines and particles, transparent meshes far to
// near, with fog. Then it resolves, applies the optional post-processing of the main camera
// while scaling to the window, draws the user interface's draw list in window pixels on top,
// and copies the frame to the window. The frame is kept, so a screenshot reads exactly what was
// shown, and a frame in which nothing that shows has changed is not drawn again.
//
// Without a GL context (headless runs, unit tests) it is not attached and draws nothing.
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

struct RenderStats {
    int Cameras = 0;
    int DrawCalls = 0;
    int Triangles = 0;
    int Vertices = 0;   // the views' draws give the vertex shader (each draw's distinct vertices)
    // The driver's own count of vertex shader runs in the frame before this one (every pass), while
    // SetCountVertexShaderRuns is on and the driver can count them; else -1.
    int64_t VertexShaderRuns = -1;
    int ShadowCasters = 0;
    int ShadowTriangles = 0;   // drawn into the sun's shadow map (Triangles counts the views' only)
    int Particles = 0;
    int SceneWidth = 0, SceneHeight = 0;   // pixels the 3D view was drawn in, before scaling to the window
    bool Reused = false;    // nothing had changed: the last picture was shown again
};

class Renderer final : public EngineSystem {
public:
    static Renderer& Get();

    // The window back end calls these around the life of its GL context (which must be current).
    bool AttachContext(int drawableWidth, int drawableHeight, std::string& error);
    void DetachContext();
    void SetDrawableSize(int width, int height);
    bool HasContext() const;
    // Whether finished frames are copied to the window (not for hidden offscreen windows).
    void SetPresentToWindow(bool present);
    Vector2 DrawableSize() const;

    // Fraction of the window's resolution the 3D view renders at (0.25 to 2), the player's
    // resolution setting; the quality level's own render scale multiplies it. The interface
    // always draws at full resolution.
    static void SetRenderScale(float scale);
    static float RenderScale();

    // Whether a frame in which nothing changed shows the last picture again instead of drawing
    // it anew (on by default; benchmarks that time drawing switch it off).
    void SetReuseUnchangedFrames(bool reuse);
    // Benchmarks: has the driver count the vertex shader runs of each frame (RenderStats).
    void SetCountVertexShaderRuns(bool count);
    // Renders the current frame now (what World::Frame does through Render()).
    void RenderFrame();
    // Waits until the GPU has finished every command given so far (benchmarks).
    void Finish();
    // The last rendered frame as RGBA8 rows from the top. False without a context or a frame.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    // Writes the last rendered frame (the current view with its interface) as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error);
    const RenderStats& LastFrameStats() const;

    void Render(float interpolation) override;
    void OnWorldReset() override;

    ~Renderer() override;

private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace podium
