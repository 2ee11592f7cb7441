// The frame cap of window runs, and which runs have frames of fixed length.
#include "platform/app/Application.h"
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

TEST_F(FrameRunnerTest, CappedFramesTakeAtLeastTheirShareOfASecond) {
    // An empty world renders in next to no time; at 40 frames per second, 9 frames after the first
    // cannot be over before 9 periods have passed. Frames of real length and of fixed length (a
    // scripted run in the window) alike.
    for (const float fixed : {0.0f, 1.0f / 60.0f}) {
        FrameRunner runner({.Run = {.FixedFrameSeconds = fixed}, .MaxFramesPerSecond = 40.0f});
        EXPECT_GE(SecondsFor(runner, 10), 9.0 / 40.0 - 0.002) << fixed;
    }
}

TEST_F(FrameRunnerTest, RunsWithoutACapAreNotHeldBack) {
    // Capped at 2 frames per second these 5 frames would take 2 s.
    FrameRunner runner({.Run = {.FixedFrameSeconds = 1.0f / 60.0f}});
    EXPECT_LT(SecondsFor(runner, 5), 1.5);
}

TEST(RunOptionsFor, HeadlessPicturesAndScriptedRunsHaveFixedFramesAndWaitForLoads) {
    struct Case {
        bool Headless;
        const char* Screenshot;
        const char* Script;
        bool Fixed;
    };
    const Case cases[] = {
        {false, "", "", false},              // a player's window: real time
        {true, "", "", true},
        {false, "shot.png", "", true},
        {false, "", "lap.txt", true},        // a script in the window drives as it does headless
        {true, "", "lap.txt", true},
    };
    for (const Case& c : cases) {
        AppOptions options;
        options.Headless = c.Headless;
        options.ScreenshotPath = c.Screenshot;
        options.InputScriptPath = c.Script;
        options.FrameSeconds = 0.025f;
        const RunOptions run = Application::RunOptionsFor(options);
        SCOPED_TRACE(std::string(c.Screenshot) + c.Script + (c.Headless ? " headless" : " window"));
        EXPECT_EQ(run.FixedFrameSeconds, c.Fixed ? 0.025f : 0.0f);
        EXPECT_EQ(run.WaitForLoads, c.Fixed);
    }
}

} // namespace
} // namespace podium::testing
