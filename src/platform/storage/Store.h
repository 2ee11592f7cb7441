#pragma once
// The player's persistent key-value store: settings and progress as 32-bit integers, 32-bit
// floats or UTF-8 strings under string keys, kept in one SQLite file.
//
// Writes go to an in-memory cache that every read sees at once; Flush() commits all writes made
// since the last flush in one transaction, so the file holds either all of them or none. Writes
// that were never flushed are dropped by Close() and by the end of the process: callers flush
// right after the writes they must keep.
//
// Until Open() (and after Close()) the store lives in memory only: it reads and writes as usual
// and Flush() succeeds without touching any file, so tests of game code need no file at all.
//
// A file that cannot be opened or is not a valid store is renamed to "<file>.corrupt-<time>"
// (never over an earlier one), reported with Log::Warning, and a new empty store takes its path;
// the game then reads its defaults. Problems that say nothing about the file itself (another
// process holding a lock, a missing or read-only folder) leave the file where it is and keep the
// store in memory for this run.
//
// Main thread only, like the rest of the game.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace podium {

struct StoreState;

class Store {
public:
    static constexpr const char* k_DefaultFileName = "podium.db";

    // Closes the current store (dropping unflushed writes) and opens the file, creating it when
    // missing. Returns false when the store had to stay in memory.
    static bool Open(const std::string& filePath);
    // Open() on k_DefaultFileName in the player's data folder.
    static bool OpenDefault();
    // Drops unflushed writes and leaves an empty in-memory store.
    static void Close();
    // The open file, or empty while the store is in memory.
    static const std::string& FilePath();
    // Why settings and progress cannot be saved (a read-only folder or file, a file that could
    // not be opened), found when the store is opened and reported once with Log::Warning then;
    // empty while saves reach the file, and for a store that lives in memory by design. The
    // game runs on either way: reads see every write, and the file keeps what it held.
    static const std::string& SaveProblem();

    // A read of a missing key, or of a key stored with another kind, returns the default.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // A write replaces the key's value whatever kind it had before.
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits every write since the last flush atomically. On failure the file keeps its previous
    // contents, the warning is logged, the writes stay cached and the next Flush() retries them.
    static bool Flush();

private:
    friend class ScopedMemoryStore;
    static StoreState& State();
    static std::unique_ptr<StoreState> s_State;
};

} // namespace podium
