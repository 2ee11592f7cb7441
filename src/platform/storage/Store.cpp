#include "platform/storage/Store.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/storage/internal/StoreState.h"

#include <sqlite3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>

#include <unistd.h>

namespace fs = std::filesystem;

namespace podium {

std::unique_ptr<StoreState> Store::s_State;

namespace {

// The kind column of the entries table.
constexpr std::int64_t k_IntKind = 1;
constexpr std::int64_t k_FloatKind = 2;
constexpr std::int64_t k_StringKind = 3;

// Every wait for another process' lock stalls the frame loop; past this the file counts as busy.
constexpr int k_BusyTimeoutMs = 250;

enum class OpenFault { None, BadFile, Unavailable };

struct OpenOutcome {
    OpenFault Fault = OpenFault::None;
    std::string Reason;
};

bool PathTaken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Only faults of the file itself send it aside; a lock, a full disk or a read-only folder do not,
// since the file may be perfectly good.
OpenOutcome Classify(const SqliteDatabase& database, int code, const std::string& path) {
    OpenFault fault = OpenFault::Unavailable;
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // the store's fixed SQL fails only on a table of another shape
        fault = OpenFault::BadFile;
        break;
    case SQLITE_CANTOPEN: // something that is not a database file stands at the path
        fault = PathTaken(path) ? OpenFault::BadFile : OpenFault::Unavailable;
        break;
    default: break;
    }
    return {fault, database.LastError()};
}

bool LoadEntries(StoreState& state, int& code, int& skipped) {
    SqliteStatement select;
    if ((code = select.Prepare(state.Database, "SELECT key, kind, value FROM entries")) != SQLITE_OK) return false;
    using Column = SqliteStatement::ColumnType;
    while ((code = select.Step()) == SQLITE_ROW) {
        std::string key = select.ColumnText(0);
        const std::int64_t kind = select.ColumnInt(1);
        const Column type = select.TypeOf(2);
        if (kind == k_IntKind && type == Column::Integer && select.ColumnInt(2) >= std::numeric_limits<std::int32_t>::min() &&
            select.ColumnInt(2) <= std::numeric_limits<std::int32_t>::max()) {
            state.Values.insert_or_assign(std::move(key), static_cast<std::int32_t>(select.ColumnInt(2)));
        } else if (kind == k_FloatKind && (type == Column::Float || type == Column::Integer)) {
            state.Values.insert_or_assign(std::move(key), static_cast<float>(select.ColumnDouble(2)));
        } else if (kind == k_FloatKind && type == Column::Null) {
            // SQLite stores a bound NaN as NULL.
            state.Values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
        } else if (kind == k_StringKind && type == Column::Text) {
            state.Values.insert_or_assign(std::move(key), select.ColumnText(2));
        } else {
            ++skipped;
        }
    }
    return code == SQLITE_DONE;
}

OpenOutcome OpenFile(StoreState& state, const std::string& path) {
    SqliteDatabase& database = state.Database;
    int code = database.Open(path);
    if (code != SQLITE_OK) return Classify(database, code, path);
    database.SetBusyTimeout(k_BusyTimeoutMs);

    // A rollback journal keeps the store a single file at rest, and with FULL sync every commit
    // is on disk before Flush() returns: a killed process, or a power cut, loses nothing
    // committed. The store writes a handful of rows per commit, so WAL's speed buys nothing.
    if ((code = database.Execute("PRAGMA journal_mode=DELETE")) != SQLITE_OK) return Classify(database, code, path);
    if ((code = database.Execute("PRAGMA synchronous=FULL")) != SQLITE_OK) return Classify(database, code, path);

    // Opening is lazy and a cut-short file can read fine up to its missing pages: check the
    // structure now rather than fail at some later flush.
    {
        SqliteStatement check;
        if ((code = check.Prepare(database, "PRAGMA quick_check")) != SQLITE_OK) return Classify(database, code, path);
        if ((code = check.Step()) != SQLITE_ROW) return Classify(database, code, path);
        if (const std::string verdict = check.ColumnText(0); verdict != "ok")
            return {OpenFault::BadFile, "integrity check: " + verdict};
    }

    if ((code = database.Execute("CREATE TABLE IF NOT EXISTS entries ("
                                 " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value"
                                 ") WITHOUT ROWID")) != SQLITE_OK)
        return Classify(database, code, path);

    struct Prepared { SqliteStatement& Statement; const char* Sql; };
    const Prepared statements[] = {
        {state.Begin, "BEGIN IMMEDIATE"},
        {state.Commit, "COMMIT"},
        {state.Rollback, "ROLLBACK"},
        {state.Upsert, "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)"},
        {state.Remove, "DELETE FROM entries WHERE key = ?1"},
        {state.RemoveAll, "DELETE FROM entries"},
    };
    for (const Prepared& p : statements)
        if ((code = p.Statement.Prepare(database, p.Sql)) != SQLITE_OK) return Classify(database, code, path);

    int skipped = 0;
    if (!LoadEntries(state, code, skipped)) return Classify(database, code, path);
    if (skipped > 0)
        Log::Warning(Format("the store {0} has {1} unreadable entries; they read as their defaults", path, skipped));
    return {};
}

int BindValue(SqliteStatement& upsert, const std::string& key, const StoredValue& value);

// A read-only folder (no room for the journal) or file shows only at the first write: try one now,
// rolled back, so the player hears of it at the start rather than after a race.
std::string ProbeWrite(StoreState& state, const std::string& path) {
    int code = state.Begin.Run();
    if (code == SQLITE_DONE) {
        code = BindValue(state.Upsert, "", StoredValue(std::int32_t{0}));
        code = code == SQLITE_OK ? state.Upsert.Run() : code;
        state.Upsert.Reset();
    }
    const std::string reason = state.Database.LastError();
    state.Rollback.Run();
    if (code == SQLITE_DONE) return {};
    const fs::path folder = fs::path(path).parent_path();
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " is read-only";
    if (::access(path.c_str(), W_OK) != 0) return "the file " + path + " is read-only";
    return reason;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the bad file to a name no earlier file holds. The journal goes with it: left beside the
// new store it would be played back into it.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string aside = base;
    for (int n = 2; PathTaken(aside) || PathTaken(aside + "-journal"); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        const std::string from = path + sidecar;
        if (!PathTaken(from)) continue;
        fs::rename(from, aside + sidecar, ec);
        if (ec) fs::remove(from, ec);
    }
    return aside;
}

int BindValue(SqliteStatement& upsert, const std::string& key, const StoredValue& value) {
    int code = upsert.BindText(1, key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        if (code == SQLITE_OK) code = upsert.BindInt(2, k_IntKind);
        if (code == SQLITE_OK) code = upsert.BindInt(3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        if (code == SQLITE_OK) code = upsert.BindInt(2, k_FloatKind);
        if (code == SQLITE_OK) code = upsert.BindDouble(3, *f);
    } else {
        if (code == SQLITE_OK) code = upsert.BindInt(2, k_StringKind);
        if (code == SQLITE_OK) code = upsert.BindText(3, std::get<std::string>(value));
    }
    return code;
}

template <class T>
const T* Lookup(const StoreState& state, std::string_view key) {
    const auto found = state.Values.find(key);
    return found == state.Values.end() ? nullptr : std::get_if<T>(&found->second);
}

} // namespace

StoreState& Store::State() {
    if (!s_State) s_State = std::make_unique<StoreState>();
    return *s_State;
}

bool Store::Open(const std::string& filePath) {
    Close();
    OpenOutcome outcome = OpenFile(State(), filePath);
    if (outcome.Fault == OpenFault::BadFile) {
        // Release the file before renaming it.
        s_State = std::make_unique<StoreState>();
        std::string moveError;
        const std::optional<std::string> aside = MoveAside(filePath, moveError);
        if (!aside) {
            Log::Warning(Format("the store {0} could not be read ({1}) nor moved aside ({2}); settings and progress "
                                "stay in memory for this run",
                                filePath, outcome.Reason, moveError));
            return false;
        }
        Log::Warning(Format("the store {0} could not be read ({1}); kept it as {2} and started with defaults", filePath,
                            outcome.Reason, *aside));
        outcome = OpenFile(*s_State, filePath);
    }
    if (outcome.Fault != OpenFault::None) {
        s_State = std::make_unique<StoreState>();
        s_State->SaveProblem = "cannot open " + filePath + " (" + outcome.Reason + ")";
        Log::Warning(Format("cannot open the store {0} ({1}); settings and progress stay in memory for this run", filePath,
                            outcome.Reason));
        return false;
    }
    s_State->FilePath = filePath;
    s_State->SaveProblem = ProbeWrite(*s_State, filePath);
    if (!s_State->SaveProblem.empty())
        Log::Warning(Format("settings and progress cannot be saved: {0}; this run keeps its changes in memory and the "
                            "store {1} keeps what it held",
                            s_State->SaveProblem, filePath));
    return true;
}

const std::string& Store::SaveProblem() { return State().SaveProblem; }

bool Store::OpenDefault() { return Open((fs::path(Paths::DataDir()) / k_DefaultFileName).string()); }

void Store::Close() {
    if (s_State && (!s_State->DirtyKeys.empty() || s_State->ClearPending))
        PODIUM_DEV_LOG(Format("store: closing drops {0} unflushed changes", static_cast<int>(s_State->DirtyKeys.size())));
    s_State = std::make_unique<StoreState>();
}

const std::string& Store::FilePath() { return State().FilePath; }

std::int32_t Store::GetInt(std::string_view key, std::int32_t defaultValue) {
    const auto* value = Lookup<std::int32_t>(State(), key);
    return value ? *value : defaultValue;
}

float Store::GetFloat(std::string_view key, float defaultValue) {
    const auto* value = Lookup<float>(State(), key);
    return value ? *value : defaultValue;
}

std::string Store::GetString(std::string_view key, std::string_view defaultValue) {
    const auto* value = Lookup<std::string>(State(), key);
    return value ? *value : std::string(defaultValue);
}

void Store::SetInt(std::string_view key, std::int32_t value) {
    StoreState& state = State();
    state.Values.insert_or_assign(std::string(key), value);
    state.DirtyKeys.emplace(key);
}

void Store::SetFloat(std::string_view key, float value) {
    StoreState& state = State();
    state.Values.insert_or_assign(std::string(key), value);
    state.DirtyKeys.emplace(key);
}

void Store::SetString(std::string_view key, std::string_view value) {
    StoreState& state = State();
    state.Values.insert_or_assign(std::string(key), std::string(value));
    state.DirtyKeys.emplace(key);
}

bool Store::HasKey(std::string_view key) {
    const StoreState& state = State();
    return state.Values.find(key) != state.Values.end();
}

void Store::DeleteKey(std::string_view key) {
    StoreState& state = State();
    if (const auto found = state.Values.find(key); found != state.Values.end()) state.Values.erase(found);
    state.DirtyKeys.emplace(key);
}

void Store::DeleteAll() {
    StoreState& state = State();
    state.Values.clear();
    state.DirtyKeys.clear();
    state.ClearPending = true;
}

bool Store::Flush() {
    StoreState& state = State();
    if (state.DirtyKeys.empty() && !state.ClearPending) return true;
    if (!state.Database.IsOpen()) {
        state.DirtyKeys.clear();
        state.ClearPending = false;
        return true;
    }

    const auto fail = [&state] {
        const std::string reason = state.Database.LastError();
        state.Rollback.Run();
        if (state.SaveProblem.empty()) state.SaveProblem = reason;
        Log::Warning(Format("cannot save the store {0} ({1}); the changes stay in memory and the next flush retries them",
                            state.FilePath, reason));
        return false;
    };
    if (state.Begin.Run() != SQLITE_DONE) return fail();
    if (state.ClearPending && state.RemoveAll.Run() != SQLITE_DONE) return fail();
    for (const std::string& key : state.DirtyKeys) {
        int code = SQLITE_OK;
        if (const auto found = state.Values.find(key); found != state.Values.end()) {
            code = BindValue(state.Upsert, key, found->second);
            code = code == SQLITE_OK ? state.Upsert.Run() : code;
            state.Upsert.Reset();
        } else {
            code = state.Remove.BindText(1, key);
            code = code == SQLITE_OK ? state.Remove.Run() : code;
            state.Remove.Reset();
        }
        if (code != SQLITE_DONE) return fail();
    }
    if (state.Commit.Run() != SQLITE_DONE) return fail();
    state.DirtyKeys.clear();
    state.ClearPending = false;
    state.SaveProblem.clear();  // the folder became writable again
#ifdef __EMSCRIPTEN__
    // In the page the file lives in memory until the page copies it to the browser's storage.
    EM_ASM({ if (Module.podiumSyncStore) Module.podiumSyncStore(); });
#endif
    return true;
}

} // namespace podium

#ifdef __EMSCRIPTEN__
// The page calls this when it is hidden: a phone may end a hidden tab without another frame.
extern "C" EMSCRIPTEN_KEEPALIVE void PodiumFlushStore() { podium::Store::Flush(); }
#endif
