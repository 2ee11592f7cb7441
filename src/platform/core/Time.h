#pragma once
#include <cstdint>

namespace podium {

// Game time advances by the real frame time times the time scale; physics steps are fixed in game
// time. During physics-step callbacks DeltaTime() is the step time and GameTime() the step's time.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float GameTime();
    static double GameTimeAsDouble();
    static float UnscaledTime();
    static uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    // Longest frame the game time advances by, so a stall does not teleport the cars.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int MaxStepsPerFrame();
    static void SetMaxStepsPerFrame(int steps);
    static bool InFixedStep();
};

} // namespace podium
