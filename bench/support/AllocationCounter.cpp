#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_CountAllocations = false;
thread_local uint64_t t_Allocations = 0;

void* CountedAlloc(std::size_t size) {
    if (t_CountAllocations) ++t_Allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace podium::bench {

void StartCountingAllocations() {
    t_Allocations = 0;
    t_CountAllocations = true;
}

uint64_t StopCountingAllocations() {
    t_CountAllocations = false;
    return t_Allocations;
}

} // namespace podium::bench
