#pragma once
// What kind of run this is: how long a frame lasts, whether anybody drives or looks. The frame
// runner sets it for the length of a run (a Scope), and the parts that behave differently when
// nobody drives or looks read it; nothing else changes it while a run is going.
#include <cstdint>

namespace podium {

struct RunOptions {
    // Every frame this long, in real seconds (headless runs, pictures, simulations: the same run
    // gives the same result); 0 measures real time (the window).
    float FixedFrameSeconds = 0.0f;
    // The player's car drives itself on its AI driver.
    bool Autopilot = false;
    // Cars on the grid; -1 keeps the level's own count.
    int32_t CarCount = -1;
    // Nobody looks: particle effects and the visible wheels stand still (races come out the same).
    bool Unwatched = false;
    // Background loads finish before every frame, so that they complete on the same frame in
    // every run of the same seed.
    bool WaitForLoads = false;

    static const RunOptions& Current() { return s_Current; }

    // The options of a run, from construction to destruction; nests, restoring what was before.
    class Scope;

private:
    static RunOptions s_Current;
};

inline RunOptions RunOptions::s_Current{};

class RunOptions::Scope {
public:
    explicit Scope(const RunOptions& options) : m_Previous(s_Current) { s_Current = options; }
    ~Scope() { s_Current = m_Previous; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    RunOptions m_Previous;
};

} // namespace podium
