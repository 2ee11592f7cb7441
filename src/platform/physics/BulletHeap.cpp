// Bullet's heap. Every block Bullet asks for comes from free lists of a dozen sizes and goes back
// to them when Bullet lets go of it, never to the system: a race keeps making and dropping the
// same few kinds of blocks (a pair cache and its child algorithms each time two cars' boxes start
// to overlap, island arrays that grow with the contacts), so once the first contacts of a race
// have happened no physics step reaches malloc. What the lists hold is bounded by the most Bullet
// ever had at once plus a reserve, topped up whenever bodies join. Blocks above the largest size
// go to malloc and back as before.
//
// Installed before main, ahead of any Bullet object. Address-sanitizer builds leave Bullet on the
// system heap, so that a use of a freed Bullet block is still caught there.
#include "platform/physics/internal/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PODIUM_BULLET_SYSTEM_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PODIUM_BULLET_SYSTEM_HEAP 1
#endif

#ifndef PODIUM_BULLET_SYSTEM_HEAP
namespace podium {
namespace {

// In front of every block: which list it goes back to. 16 bytes keep the block as aligned as
// malloc's (Bullet aligns within the block itself on top of that).
struct alignas(16) BlockHeader {
    uint32_t Magic;
    uint32_t SizeClass;
};
constexpr uint32_t k_Magic = 0x50484541u;
constexpr uint32_t k_Large = 0xffffffffu;
constexpr size_t k_SmallestBytes = 64;
constexpr int k_SizeClasses = 12;  // 64 B to 128 KiB, header included

struct FreeBlock {
    FreeBlock* Next;
};

struct Heap {
    std::mutex Lock;  // Bullet runs on the main thread; the lock only guards against surprises
    FreeBlock* Free[k_SizeClasses] = {};
};

// Never destroyed: Bullet objects that outlive main still free into it.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

int SizeClassFor(size_t bytes) {
    size_t capacity = k_SmallestBytes;
    for (int i = 0; i < k_SizeClasses; ++i, capacity *= 2)
        if (bytes <= capacity) return i;
    return -1;
}

size_t ClassBytes(int sizeClass) { return k_SmallestBytes << sizeClass; }

void* Allocate(size_t size) {
    const size_t bytes = size + sizeof(BlockHeader);
    const int sizeClass = SizeClassFor(bytes);
    void* raw = nullptr;
    if (sizeClass >= 0) {
        Heap& heap = TheHeap();
        const std::lock_guard<std::mutex> lock(heap.Lock);
        if (FreeBlock* block = heap.Free[sizeClass]) {
            heap.Free[sizeClass] = block->Next;
            raw = block;
        }
    }
    if (!raw) raw = std::malloc(sizeClass >= 0 ? ClassBytes(sizeClass) : bytes);
    if (!raw) return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->Magic = k_Magic;
    header->SizeClass = sizeClass >= 0 ? static_cast<uint32_t>(sizeClass) : k_Large;
    return header + 1;
}

void Release(void* memory) {
    if (!memory) return;
    BlockHeader* header = static_cast<BlockHeader*>(memory) - 1;
    if (header->Magic != k_Magic || header->SizeClass == k_Large) {
        std::free(header->Magic == k_Magic ? static_cast<void*>(header) : memory);
        return;
    }
    const uint32_t sizeClass = header->SizeClass;
    header->Magic = 0;
    auto* block = reinterpret_cast<FreeBlock*>(header);
    Heap& heap = TheHeap();
    const std::lock_guard<std::mutex> lock(heap.Lock);
    block->Next = heap.Free[sizeClass];
    heap.Free[sizeClass] = block;
}

// Spare blocks laid in before the race needs them, so that even the first pile-up finds its blocks
// waiting: a pair of cars that start to touch takes a few dozen blocks of the smaller sizes.
constexpr int k_ReservedClasses = 6;     // 64 B to 2 KiB
constexpr int k_ReservedPerClass = 128;  // about half a megabyte when all are spare

void TopUp() {
    Heap& heap = TheHeap();
    const std::lock_guard<std::mutex> lock(heap.Lock);
    for (int sizeClass = 0; sizeClass < k_ReservedClasses; ++sizeClass) {
        int spare = 0;
        for (const FreeBlock* block = heap.Free[sizeClass]; block && spare < k_ReservedPerClass; block = block->Next) ++spare;
        if (spare >= k_ReservedPerClass) continue;
        const size_t bytes = ClassBytes(sizeClass);
        const int missing = k_ReservedPerClass - spare;
        auto* slab = static_cast<unsigned char*>(std::malloc(bytes * static_cast<size_t>(missing)));
        if (!slab) return;
        for (int i = 0; i < missing; ++i) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + bytes * static_cast<size_t>(i));
            block->Next = heap.Free[sizeClass];
            heap.Free[sizeClass] = block;
        }
    }
}

[[maybe_unused]] const bool s_Installed = [] {
    TopUp();
    btAlignedAllocSetCustom(&Allocate, &Release);
    return true;
}();

} // namespace

namespace physics_internal {
void TopUpBulletHeap() { TopUp(); }
} // namespace physics_internal

} // namespace podium
#else
namespace podium::physics_internal {
void TopUpBulletHeap() {}
} // namespace podium::physics_internal
#endif
