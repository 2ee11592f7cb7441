// Reading a level whose waypoints each point at the next by path: the time per waypoint stays the
// same however long the chain (it grew with the chain's length while every path was walked).
#include "platform/core/SceneFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace podium {
namespace {

std::string WaypointChain(int64_t count) {
    std::string text = R"({"objects": [{"name": "Track", "children": [{"name": "Waypoints", "children": [)";
    for (int64_t i = 0; i < count; ++i) {
        text += i ? "," : "";
        text += R"({"name": "WP )" + std::to_string(i) + R"(", "components": [{"type": "Waypoint", "Next": "Track/Waypoints/WP )" +
                std::to_string((i + 1) % count) + R"("}]})";
    }
    return text + "]}]}]}";
}

void BM_WaypointChainRead(benchmark::State& state) {
    const std::string text = WaypointChain(state.range(0));
    for (auto _ : state) {
        std::string error;
        const auto roots = SceneFile::BuildFromText(text, error, "chain.json");
        if (roots.empty()) state.SkipWithError(error.c_str());
    }
    state.SetComplexityN(state.range(0));
    state.counters["seconds_per_waypoint"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaypointChainRead)->Arg(5000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
} // namespace podium
