#pragma once
// The bench binary replaces every form of the global operator new and the malloc family, so that a
// benchmark can count the heap allocations made while it measures, on every thread. Allocations
// made from inside the GL driver (Mesa and the LLVM it compiles shaders with) are counted apart:
// they are the driver's business, ours must be none.
#include <cstdint>

namespace podium::bench {

struct AllocationCounts {
    uint64_t Ours = 0;      // everything but the driver: the game, the engine, the libraries it calls
    uint64_t GlDriver = 0;  // called from code inside the GL driver's libraries
};

// Starts counting on every thread. The driver's libraries are looked up here, so start after the
// window (and with it the driver) exists.
void StartCountingAllocations();
// The allocations since the start, and counting stops.
AllocationCounts StopCountingAllocations();

} // namespace podium::bench
