/*
 * Swaps the shared Store::s_State pointer out and back, so nested scopes must end in reverse order
 * of creation.
 */
#include "platform/storage/ScopedMemoryStore.h"

#include "platform/storage/Store.h"
#include "platform/storage/internal/StoreState.h"

namespace podium {

ScopedMemoryStore::ScopedMemoryStore() : m_Saved(std::move(Store::s_State)) {
    Store::s_State = std::make_unique<StoreState>();
}

ScopedMemoryStore::~ScopedMemoryStore() { Store::s_State = std::move(m_Saved); }

} // namespace podium
