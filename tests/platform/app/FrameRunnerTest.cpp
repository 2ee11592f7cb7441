// The frame cap of real-time runs.
#include "platform/app/FrameRunner.h"
#include "support/EngineFixture.h"

#include <chrono>

namespace podium::testing {
namespace {

class FrameRunnerTest : public EngineTest {};

double SecondsFor(FrameRunner& runner, int frames) {
    const auto start = std::chrono::steady_clock::now();
    runner.RunFrames(frames);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(FrameRunnerTest, CappedRealTimeFramesTakeAtLeastTheirShareOfASecond) {
    // An empty world renders in next to no time; at 40 frames per second, 9 frames after the first
    // cannot be over before 9 periods have passed.
    FrameRunner runner({.MaxFramesPerSecond = 40.0f});
    EXPECT_GE(SecondsFor(runner, 10), 9.0 / 40.0 - 0.002);
}

TEST_F(FrameRunnerTest, FixedTimeRunsAreNotCapped) {
    // Capped at 2 frames per second these 5 frames would take 2 s.
    FrameRunner runner({.Run = {.FixedFrameSeconds = 1.0f / 60.0f}, .MaxFramesPerSecond = 2.0f});
    EXPECT_LT(SecondsFor(runner, 5), 1.5);
}

} // namespace
} // namespace podium::testing
