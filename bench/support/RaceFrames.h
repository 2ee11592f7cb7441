#pragma once
// Whole race frames as a headless run steps them: background loads are waited for first, so that
// runs repeat.
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "race/RaceManager.h"

namespace podium::bench {

inline void RaceFrame(World& world) {
    TaskQueue::WaitIdle();
    Input::BeginFrame();
    world.Frame(1.0f / 60.0f);
}

// Frames until the race clock reaches `seconds`, at most a minute of them.
inline void RaceFramesUntil(World& world, const RaceManager& race, float seconds) {
    for (int i = 0; i < 60 * 60 && race.RaceClock() < seconds; ++i) RaceFrame(world);
}

} // namespace podium::bench
