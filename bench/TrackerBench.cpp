// Per-frame cost of the position trackers on the test circuit, and proof that their update does
// not touch the heap.
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "support/AllocationCounter.h"
#include "track/PositionTracker.h"
#include "track/Track.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>


namespace podium {
namespace {

constexpr float k_FrameSeconds = 1.0f / 60.0f;
constexpr float k_SpeedMps = 50.0f;       // a car at 180 km/h
constexpr float k_PathStepMetres = 0.25f;  // spacing of the precomputed drive positions

// Positions one lap round a track's centre line, every k_PathStepMetres, so that moving the cars
// costs next to nothing beside the trackers.
std::vector<Vector3> LapPositions(const Track& track) {
    std::vector<Vector3> points;
    for (int32_t i = 0; i < track.WaypointCount(); ++i) {
        const TrackSegment s = track.GetSegment(i);
        for (float along = 0.0f; along < s.Length; along += k_PathStepMetres) points.push_back(s.Start + s.Forward * along);
    }
    return points;
}

// A loaded test circuit with `cars` cars spread round it; car 0 is the player, who on this
// two-line level searches both lines' whole rings every frame.
class TrackerRace {
public:
    explicit TrackerRace(int cars) {
        World::Reset();
        Paths::SetAssetsDir(PODIUM_SOURCE_ASSETS);
        m_Scene = SceneManager::LoadScene("levels/test.json");
        if (!m_Scene) return;
        const std::vector<Track*> tracks = FindObjectsOfType<Track>();
        if (tracks.empty()) return;
        m_Path = LapPositions(*tracks[0]);
        for (int i = 0; i < cars; ++i) {
            GameObject* car = m_Scene->CreateObject("Car " + std::to_string(i));
            // Spread over the second half of the lap, behind the line as on a long grid.
            const size_t slot = m_Path.size() / 2 + m_Path.size() / 2 * static_cast<size_t>(i) / static_cast<size_t>(cars);
            car->GetTransform().SetPosition(m_Path[slot]);
            PositionTracker* tracker = car->AddComponent<PositionTracker>();
            tracker->SetTargetLapCount(2);
            if (i == 0) tracker->SetIsPlayer(true);
            m_Cars.push_back({tracker, slot});
        }
        World::Get().Frame(k_FrameSeconds);  // first-frame calls and the first update
    }
    ~TrackerRace() {
        TaskQueue::WaitIdle();
        World::Reset();
    }

    bool Ready() const { return !m_Cars.empty() && !m_Path.empty(); }

    // One frame of the race as the trackers see it: every car moves on, its tracker updates, and
    // the values the drivers and the standings read are asked for.
    float Frame() {
        const size_t advance = static_cast<size_t>(k_SpeedMps * k_FrameSeconds / k_PathStepMetres);
        float sum = 0.0f;
        for (Car& car : m_Cars) {
            car.Slot = (car.Slot + advance) % m_Path.size();
            car.Tracker->GetTransform().SetPosition(m_Path[car.Slot]);
            car.Tracker->OnUpdate();
            sum += car.Tracker->GetLateralPosition() + car.Tracker->GetDistanceToFinish();
        }
        return sum;
    }

    int32_t PlayerProgress() const { return m_Cars.front().Tracker->CurrentSegmentIdx(); }

private:
    struct Car {
        PositionTracker* Tracker;
        size_t Slot;
    };
    Scene* m_Scene = nullptr;
    std::vector<Vector3> m_Path;
    std::vector<Car> m_Cars;
};

void BM_TrackerFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    TrackerRace race(cars);
    if (!race.Ready()) {
        state.SkipWithError("the test circuit did not load");
        return;
    }
    const int32_t startProgress = race.PlayerProgress();

    bench::StartCountingAllocations();
    for (auto _ : state) benchmark::DoNotOptimize(race.Frame());
    const uint64_t allocations = bench::StopCountingAllocations().Ours;

    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["car_updates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * cars, benchmark::Counter::kIsRate);
    if (allocations != 0) state.SkipWithError("the tracker update allocated on the heap");
    else if (state.iterations() > 100 && race.PlayerProgress() <= startProgress)
        state.SkipWithError("the player's tracker did not follow its car");
}
BENCHMARK(BM_TrackerFrame)->Arg(6)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace podium
