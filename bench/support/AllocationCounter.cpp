/*
 * Puts counting wrappers in front of operator new and the malloc family, with glibc's allocator
 * doing the real work behind them. Each wrapper passes its return address to Count, which charges
 * the request to the driver or to us by comparing code addresses with the ranges of the driver's
 * libraries. StartCountingAllocations gathers those ranges and clears the totals before it raises
 * the flag that Count tests, and StopCountingAllocations lowers it before reading them. The totals
 * are atomic because any thread may allocate, while the ranges and the trace limit are plain data
 * that must be set before counting begins.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <link.h>
#include <new>
#include <unistd.h>

// glibc's own allocator, under the names it keeps for programs that replace malloc.
extern "C" {
// The wrappers must call these names: a call to malloc from inside them would come back to the
// wrapper and recurse.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
// While this is false the wrappers still serve every request but add nothing to the totals.
std::atomic<bool> s_Counting{false};
std::atomic<uint64_t> s_Ours{0};
std::atomic<uint64_t> s_Driver{0};

// Address ranges of the driver's loaded code, filled before counting starts.
struct Range {
    // Half open: End is the first address past the segment.
    uintptr_t Begin = 0, End = 0;
};
// A fixed array, so gathering ranges needs no heap. Segments beyond the 64th are not stored, and
// code in them is not recognised as the driver's.
constexpr int k_MaxDriverRanges = 64;
Range s_DriverRanges[k_MaxDriverRanges];
int s_DriverRangeCount = 0;

// Matches a part anywhere in the path, so version suffixes and install directories do not matter.
bool IsDriverLibrary(const char* path) {
    for (const char* part : {"_dri.so", "libgallium", "libLLVM", "libglapi", "libGLX_mesa", "libEGL_mesa"})
        if (std::strstr(path, part)) return true;
    return false;
}

// Called by dl_iterate_phdr once per loaded object; returning 0 asks for the next one, a non-zero
// value would end the walk.
int CollectDriverRanges(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name || !IsDriverLibrary(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && s_DriverRangeCount < k_MaxDriverRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // Return addresses point into code, so only loaded segments marked executable are of use.
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        // Segment addresses are relative to where the library was loaded: base 0x70000 with
        // p_vaddr 0x1000 and size 0x500 gives 0x71000 up to 0x71500.
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        s_DriverRanges[s_DriverRangeCount++] = {begin, begin + segment.p_memsz};
    }
    return 0;
}

// PODIUM_BENCH_TRACE_ALLOCATIONS=N keeps the call stacks of our first N counted allocations and
// prints them to stderr when counting stops, to find where they come from (addr2line reads them).
constexpr int k_MaxTraces = 256;
constexpr int k_TraceDepth = 24;
struct Trace {
    void* Frames[k_TraceDepth];
    int Depth = 0;
};
// Static storage, so that keeping a stack does not itself need an allocation.
Trace s_Traces[k_MaxTraces];
int s_TraceLimit = 0;
std::atomic<int> s_TraceCount{0};
bool s_TraceLimitRead = false;
// Set around backtrace, which may allocate: the nested call reaches Count on the same thread and
// returns at once. Being per thread, it does not hide what other threads allocate meanwhile.
thread_local bool t_Tracing = false;

// Each caller takes its own slot from the atomic counter, so threads do not write over each
// other's stacks. The counter runs on past the limit, and StopCountingAllocations cuts it back.
void Record() {
    if (t_Tracing) return;
    const int slot = s_TraceCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= s_TraceLimit) return;
    t_Tracing = true;
    s_Traces[slot].Depth = backtrace(s_Traces[slot].Frames, k_TraceDepth);
    t_Tracing = false;
}

bool InDriver(const void* code) {
    const auto address = reinterpret_cast<uintptr_t>(code);
    for (int i = 0; i < s_DriverRangeCount; ++i)
        if (address >= s_DriverRanges[i].Begin && address < s_DriverRanges[i].End) return true;
    return false;
}

// The driver's compiler uses the standard library's strings and containers, which resolve to the
// copies in our binary: its allocations then show the driver only a few frames up.
bool CalledFromDriver(const void* caller) {
    // The direct caller is tested first because it needs only a range scan; unwinding the stack is
    // far dearer.
    if (InDriver(caller)) return true;
    // The ten frames include the counter's own, so fewer than ten belong to the code that asked
    // for memory.
    constexpr int k_Depth = 10;
    void* frames[k_Depth];
    t_Tracing = true;
    const int depth = backtrace(frames, k_Depth);
    t_Tracing = false;
    for (int i = 0; i < depth; ++i)
        if (InDriver(frames[i])) return true;
    return false;
}

// Runs before the allocation, so a request that then fails is counted too. Frees are not counted.
inline void Count(const void* caller) {
    // t_Tracing: the counter's own unwinding.
    if (!s_Counting.load(std::memory_order_relaxed) || t_Tracing) return;
    if (CalledFromDriver(caller)) {
        s_Driver.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    s_Ours.fetch_add(1, std::memory_order_relaxed);
    if (s_TraceLimit > 0) Record();
}

// A zero size becomes 1 because operator new must return a non-null pointer, while malloc(0) may
// return null.
void* New(size_t size, const void* caller) {
    Count(caller);
    if (void* p = __libc_malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* NewAligned(size_t size, std::align_val_t alignment, const void* caller) {
    Count(caller);
    if (void* p = __libc_memalign(static_cast<size_t>(alignment), size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* NewNoThrow(size_t size, const void* caller) noexcept {
    Count(caller);
    return __libc_malloc(size ? size : 1);
}
void* NewAlignedNoThrow(size_t size, std::align_val_t alignment, const void* caller) noexcept {
    Count(caller);
    return __libc_memalign(static_cast<size_t>(alignment), size ? size : 1);
}
} // namespace

// Must stay a macro: it has to expand inside the wrapper itself to yield the address of the
// wrapper's caller. From a helper function it could name the wrapper instead.
#define PODIUM_CALLER __builtin_return_address(0)

// Every replaceable form of operator new and delete.
void* operator new(size_t size) { return New(size, PODIUM_CALLER); }
void* operator new[](size_t size) { return New(size, PODIUM_CALLER); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size, PODIUM_CALLER); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size, PODIUM_CALLER); }
void* operator new(size_t size, std::align_val_t a) { return NewAligned(size, a, PODIUM_CALLER); }
void* operator new[](size_t size, std::align_val_t a) { return NewAligned(size, a, PODIUM_CALLER); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return NewAlignedNoThrow(size, a, PODIUM_CALLER);
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return NewAlignedNoThrow(size, a, PODIUM_CALLER);
}
// One free serves every form of delete, as glibc's free also takes blocks from memalign; size and
// alignment are not needed.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }

// The malloc family: a program's own definitions take the place of the C library's for every
// library loaded with it.
extern "C" {
void* malloc(size_t size) {
    Count(PODIUM_CALLER);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    Count(PODIUM_CALLER);
    return __libc_calloc(count, size);
}
// Counts as one request whether the block grows, shrinks or stays where it is.
void* realloc(void* p, size_t size) {
    Count(PODIUM_CALLER);
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t size) {
    Count(PODIUM_CALLER);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    Count(PODIUM_CALLER);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count(PODIUM_CALLER);
    // A power of two shares no bit with the number below it: 16 & 15 is 0 and passes, 24 & 23 is
    // 16 and is refused. Errors are returned, and the caller's pointer is left as it was.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(size_t size) {
    Count(PODIUM_CALLER);
    return __libc_memalign(static_cast<size_t>(::sysconf(_SC_PAGESIZE)), size);
}
}

namespace podium::bench {

void StartCountingAllocations() {
    // The list is rebuilt at each start, so libraries loaded since the last count are included.
    s_DriverRangeCount = 0;
    dl_iterate_phdr(CollectDriverRanges, nullptr);
    s_Ours = 0;
    s_Driver = 0;
    // The variable is read at the first start only, which makes N a budget for the whole process
    // rather than for each count.
    const char* limit = s_TraceLimitRead ? nullptr : std::getenv("PODIUM_BENCH_TRACE_ALLOCATIONS");
    s_TraceLimitRead = true;
    // Text that is not a number reads as 0 and leaves tracing off; 1000 is cut to the 256 stacks
    // there is room for.
    if (limit) s_TraceLimit = std::min(std::atoi(limit), k_MaxTraces);
    // The first call loads the unwinder, which allocates: not while counting.
    void* warm[1];
    backtrace(warm, 1);
    s_Counting = true;
}

AllocationCounts StopCountingAllocations() {
    s_Counting = false;
    // With a limit of 50 and 900 counted allocations, 50 stacks are printed. The exchange also
    // returns the next count to slot 0.
    const int traced = std::min(s_TraceCount.exchange(0), s_TraceLimit);
    for (int i = 0; i < traced; ++i) {
        static constexpr char k_Header[] = "allocation:\n";
        [[maybe_unused]] const ssize_t written = ::write(2, k_Header, sizeof(k_Header) - 1);
        // Writes straight to the descriptor; backtrace_symbols would build its strings on the
        // heap.
        backtrace_symbols_fd(s_Traces[i].Frames, s_Traces[i].Depth, 2);
    }
    // What was printed is taken off the budget: 30 stacks out of 100 leave 70 for later counts.
    s_TraceLimit -= traced;
    return {s_Ours.load(), s_Driver.load()};
}

} // namespace podium::bench
