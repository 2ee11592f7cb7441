// Per-frame cost of the per-car race components on the first circuit (AI drivers, the nitro's
// physics step, the respawn's reverse watch), and proof that they do not touch the heap (every form
// of new and the malloc family, counted by the bench's allocation counter).
#include "../tests/ai/CarAITestCar.h"

#include "ai/CarAI.h"
#include "cars/CarNitroController.h"
#include "cars/CarRespawnController.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "support/AllocationCounter.h"
#include "track/Track.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace podium {
namespace {

constexpr float k_FrameSeconds = 1.0f / 60.0f;

struct BenchCar {
    CarAI* Driver;
    CarNitroController* Nitro;
    CarRespawnController* Respawn;
};

// The circuit without its race, with `cars` opponents spread evenly round the lap and already
// under way. The drivers are switched off in the frame loop: the benchmark runs their step itself.
class DriverRace {
public:
    explicit DriverRace(int cars) {
        World::Reset();
        Paths::SetAssetsDir(PODIUM_SOURCE_ASSETS);
        std::string error;
        if (!SceneFile::Prepare("levels/circuit1.json", error)) return;
        std::vector<std::unique_ptr<GameObject>> roots = SceneFile::Build("levels/circuit1.json", error);
        Scene& scene = SceneManager::CreateScene("Circuit");
        for (auto& root : roots)
            if (root->Name != "Race") scene.Adopt(std::move(root));
        World::Get().Frame(k_FrameSeconds);
        Track* track = FindObjectOfType<Track>();
        if (!track || track->WaypointCount() == 0) return;
        for (int i = 0; i < cars; ++i) {
            const TrackSegment seg = track->GetSegment(track->WaypointCount() * i / cars);
            const float side = (i % 2 == 0 ? -2.5f : 2.5f);
            testing::TestCarParts car = testing::AddTestCar(scene, seg.Start + seg.Right * side, seg.Forward, [](GameObject& c) {
                CarAI* ai = c.AddComponent<CarAI>();
                ai->SetActive(true);
                ai->SetAggressivityModifier(1.0f);
                c.AddComponent<CarRespawnController>();
                c.AddComponent<CarNitroController>();
            });
            m_Cars.push_back({car.Car->GetComponent<CarAI>(), car.Car->GetComponent<CarNitroController>(),
                              car.Car->GetComponent<CarRespawnController>()});
        }
        for (int frame = 0; frame < 3 * 60; ++frame) World::Get().Frame(k_FrameSeconds);
        for (BenchCar& car : m_Cars) {
            car.Driver->SetEnabled(false);
            car.Nitro->SetEnabled(false);
        }
    }
    ~DriverRace() {
        TaskQueue::WaitIdle();
        World::Reset();
    }

    bool Ready() const { return !m_Cars.empty(); }

    // The per-car steps of one frame; every 90 frames each car's nitro is fired so that burns
    // and their endings are part of the mix.
    void CarSteps(uint64_t frame) {
        for (BenchCar& car : m_Cars) {
            if (frame % 90 == 0) car.Nitro->ForceActivate();
            car.Nitro->OnFixedUpdate();
            car.Respawn->OnUpdate();
            car.Driver->OnLateUpdate();
        }
    }

    float AverageSpeedKph() const {
        float sum = 0.0f;
        for (const BenchCar& car : m_Cars) sum += car.Driver->GetComponent<CarController>()->Speed();
        return sum / static_cast<float>(m_Cars.size());
    }

private:
    std::vector<BenchCar> m_Cars;
};

void BM_DriverFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    DriverRace race(cars);
    if (!race.Ready()) {
        state.SkipWithError("the first circuit did not load");
        return;
    }
    uint64_t frame = 0;
    uint64_t mallocs = 0;
    for (auto _ : state) {
        World::Get().Frame(k_FrameSeconds);  // physics, trackers: not timed, not counted
        const auto start = std::chrono::steady_clock::now();
        bench::StartCountingAllocations();
        race.CarSteps(frame++);
        mallocs += bench::StopCountingAllocations().Ours;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocations"] = static_cast<double>(mallocs);
    state.counters["avg_kph"] = race.AverageSpeedKph();
    if (mallocs != 0) state.SkipWithError("a per-car step allocated on the heap");
}
BENCHMARK(BM_DriverFrame)->Arg(6)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace podium
