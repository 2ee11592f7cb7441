#pragma once
// Owners of an SQLite connection and of its prepared statements. Every value reaches SQL through
// a bound parameter; Execute takes only fixed text (schema, pragmas, transaction control).
// A statement must not outlive the connection it was prepared on: declare statements after the
// database they belong to so they are finalized first.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace podium {

// SQLite's result codes that callers outside the storage code compare against.
inline constexpr int k_SqliteOk = 0;
inline constexpr int k_SqliteRow = 100;
inline constexpr int k_SqliteDone = 101;

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens the file for reading and writing, creating it when missing. Returns a result code;
    // on failure the object stays closed and LastError() still describes the problem.
    int Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_Handle != nullptr; }

    // Runs fixed SQL text that binds no values; result rows are discarded.
    int Execute(const char* sql);
    // How long a statement waits for another connection's lock before it reports busy.
    void SetBusyTimeout(int milliseconds);
    // The message of the connection's latest failure (or of the failed open).
    std::string LastError() const;

    sqlite3* Handle() const { return m_Handle; }

private:
    sqlite3* m_Handle = nullptr;
    std::string m_OpenError;
};

class SqliteStatement {
public:
    enum class ColumnType { Integer, Float, Text, Blob, Null };

    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Compiles one statement; replaces (and finalizes) any statement held before.
    int Prepare(const SqliteDatabase& database, const char* sql);
    bool IsPrepared() const { return m_Handle != nullptr; }

    // Parameters are numbered from 1, as in "?1".
    int BindInt(int index, std::int64_t value);
    int BindDouble(int index, double value);
    int BindText(int index, std::string_view value);
    int BindNull(int index);

    // k_SqliteRow while rows come, k_SqliteDone at the end, else an error code.
    int Step();
    // Rewinds for the next use and clears the bindings, releasing any lock a query still holds.
    void Reset();
    // Step, then Reset: for statements that return no rows.
    int Run();

    ColumnType TypeOf(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    // The column's bytes as UTF-8 text (embedded zero bytes kept).
    std::string ColumnText(int column) const;

private:
    sqlite3_stmt* m_Handle = nullptr;
};

} // namespace podium
