#pragma once
// For tests: a fresh, empty in-memory store for the object's lifetime. Destruction drops it and
// puts back the store that was in use before, with its file, cached values and unflushed writes.
// Scopes nest.
#include <memory>

namespace podium {

struct StoreState;

class ScopedMemoryStore {
public:
    ScopedMemoryStore();
    ~ScopedMemoryStore();
    ScopedMemoryStore(const ScopedMemoryStore&) = delete;
    ScopedMemoryStore& operator=(const ScopedMemoryStore&) = delete;

private:
    std::unique_ptr<StoreState> m_Saved;
};

} // namespace podium
