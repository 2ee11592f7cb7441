// What the car sounds cost: the engine loops a car's voice needs are made on the main thread as
// the grid spawns the car, once per voice for the whole run; a six-car grid of six kinds of car
// makes twelve.
#include "cars/EngineFamilies.h"

#include <benchmark/benchmark.h>

namespace podium {
namespace {

void BM_EngineLoopsOfOneVoice(benchmark::State& state) {
    const EngineFamily& family = EngineFamilies::All()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        benchmark::DoNotOptimize(EngineSound::SynthesizeLoop(family.Voice, true, 22050));
        benchmark::DoNotOptimize(EngineSound::SynthesizeLoop(family.Voice, false, 22050));
    }
    state.SetLabel(std::string(family.Name));
}
// The plainest and the busiest voices: a four with no extras, a twelve with whine.
BENCHMARK(BM_EngineLoopsOfOneVoice)->Arg(2)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace podium
