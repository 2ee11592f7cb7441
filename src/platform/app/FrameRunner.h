#pragma once
// The one loop of every way the game runs: the window, headless runs, pictures, the screenshot
// command and whole-race simulations. A frame is
//   1. input: the window's events when a window is open (otherwise a fresh input state), then the
//      scripted input's actions for this frame;
//   2. with RunOptions::WaitForLoads, background loads are let finish;
//   3. World::Frame: scene and asset loads completed, fixed steps with their contacts, first-frame
//      calls, every-frame calls, routines, after-frame calls, rendering, deferred destroys (the
//      order is written above World::Frame);
//   4. with a window on screen, the picture shown;
//   5. the run's after-frame hook (telemetry), if any;
//   6. with a frame cap, a sleep until the frame's share of a second is over.
// A frame lasts RunOptions::FixedFrameSeconds, or the real time since the last one when that is 0.
// The cap holds window runs to the display's rate: where vertical sync works the swap already
// waits as long, and where it does not (some drivers, software rendering) a menu or a paused race
// would otherwise redraw as fast as the processor allows, and a scripted run of fixed frames would
// play faster than real time.
// The run's options hold for as long as the runner lives.
#include "platform/core/RunOptions.h"

#include <chrono>
#include <functional>
#include <cstdint>

namespace podium {

class InputScript;

class FrameRunner {
public:
    struct Settings {
        RunOptions Run = {};
        InputScript* Script = nullptr;  // applied at the start of every frame
        bool Present = false;           // show every frame in the window
        std::function<void()> AfterFrame = nullptr;  // after every frame that ran
        float MaxFramesPerSecond = 0.0f;  // 0: no cap (headless runs and pictures)
        bool StopOnFailure = false;     // stop after a frame in which Application::ReportFailure was called
    };

    explicit FrameRunner(const Settings& settings);

    // Runs frames until `done()` holds after one, `maxFrames` have run (-1: no limit) or the run
    // has stopped; true unless the run stopped.
    template <class Done>
    bool RunUntil(Done done, int64_t maxFrames = -1) {
        for (int64_t frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
            if (!Frame()) return false;
            if (done()) return true;
        }
        return true;
    }
    bool RunFrames(int64_t count) {
        return RunUntil([] { return false; }, count);
    }

    // One frame; false once the run has stopped (the window closed, the script quit,
    // Application::Quit was asked, or a failure was reported with StopOnFailure), in which case
    // nothing more is run.
    bool Frame();
    bool Stopped() const { return m_Stopped; }
    int64_t FrameCount() const { return m_FrameCount; }

private:
    RunOptions::Scope m_Run;
    Settings m_Settings;
    std::chrono::steady_clock::time_point m_Last;
    std::chrono::steady_clock::time_point m_NextFrame;
    int64_t m_FrameCount = 0;
    bool m_Stopped = false;
};

} // namespace podium
