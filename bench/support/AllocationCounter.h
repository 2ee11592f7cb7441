#pragma once
// The bench binary replaces the global operator new, so that a benchmark can count the heap
// allocations of the code it measures (on the calling thread only).
#include <cstdint>

namespace podium::bench {

void StartCountingAllocations();
// The allocations since the start, and counting stops.
uint64_t StopCountingAllocations();

} // namespace podium::bench
