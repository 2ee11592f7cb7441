#pragma once
// Internal to the store: everything one open store holds. Kept apart from Store.h so that game
// code never sees SQLite types.
#include "platform/storage/Sqlite.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace podium {

using StoredValue = std::variant<std::int32_t, float, std::string>;

struct StoreState {
    // Empty while the store lives in memory.
    std::string FilePath;
    // Every value the store holds, flushed or not: reads never touch the file.
    std::map<std::string, StoredValue, std::less<>> Values;
    // Keys written or deleted since the last flush; the next flush writes exactly these.
    std::set<std::string, std::less<>> DirtyKeys;
    // DeleteAll() since the last flush: the flush empties the table before writing DirtyKeys.
    bool ClearPending = false;
    // Why writes cannot reach the file (see Store::SaveProblem), empty while they can.
    std::string SaveProblem;

    // The statements are declared after the connection so that they are finalized before it.
    SqliteDatabase Database;
    SqliteStatement Begin;
    SqliteStatement Commit;
    SqliteStatement Rollback;
    SqliteStatement Upsert;
    SqliteStatement Remove;
    SqliteStatement RemoveAll;
};

} // namespace podium
