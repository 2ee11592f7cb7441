#pragma once
// A race on the first circuit with every car on its driver, settings and progress in memory, and
// frames run as a simulation runs them: background loads finish before each frame, so every run
// of a test is the same race.
#include "support/EngineFixture.h"

#include "platform/core/RunOptions.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "race/RaceManager.h"

#include <optional>

namespace podium::testing {

class CircuitRaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_Run.emplace(RunOptions{.Autopilot = true});
        ASSERT_NE(SceneManager::LoadScene("levels/circuit1.json"), nullptr);
        const auto races = FindObjectsOfType<RaceManager>();
        ASSERT_FALSE(races.empty());
        race = races.front();
    }
    void TearDown() override {
        m_Run.reset();
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // Frames until `done` holds or `maxSeconds` of frames have run; `each` after every frame.
    template <class F, class Each>
    bool RunUntil(F done, float maxSeconds, Each each) {
        const int frames = static_cast<int>(maxSeconds * 60.0f);
        for (int i = 0; i < frames && !done(); ++i) {
            TaskQueue::WaitIdle();
            Input::BeginFrame();
            World::Get().Frame(k_FrameSeconds);
            each();
        }
        return done();
    }
    template <class F>
    bool RunUntil(F done, float maxSeconds) {
        return RunUntil(done, maxSeconds, [] {});
    }

    ScopedMemoryStore store;
    RaceManager* race = nullptr;
    std::optional<RunOptions::Scope> m_Run;
};

} // namespace podium::testing
