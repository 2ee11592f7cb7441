#pragma once
// A fresh engine for every test: an empty world, time at zero, a 60 Hz frame.
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace podium::testing {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        TaskQueue::WaitIdle();
        TaskQueue::PumpMainThread();
        World::Reset();
        SceneFile::ClearCache();
        // Races depend on the shared random numbers: a test sees the same ones whatever ran before it.
        Random::Reset();
    }
    void TearDown() override {
        TaskQueue::WaitIdle();
        World::Reset();
    }

    static constexpr float k_FrameSeconds = 1.0f / 60.0f;

    static void Frames(int count, float seconds = k_FrameSeconds) {
        for (int i = 0; i < count; ++i) World::Get().Frame(seconds);
    }

    // Runs frames until `done` holds, waiting for background work in between; false on timeout.
    template <class F>
    static bool FramesUntil(F done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            TaskQueue::WaitIdle();
            World::Get().Frame(k_FrameSeconds);
        }
        return done();
    }

    static Scene& MakeScene(const std::string& name = "Test") { return SceneManager::CreateScene(name); }
};

} // namespace podium::testing
