/*
 * Wraps SQLite's C calls in two move-only owners that hand result codes back to the caller instead
 * of throwing. A database is opened first, statements are prepared on its raw handle, and a
 * statement is then bound, stepped and reset before its next use. A null handle means closed or
 * unprepared, which is also the state a moved-from object is left in, so its destructor releases
 * nothing.
 */
#include "platform/storage/Sqlite.h"

#include <sqlite3.h>

#include <utility>

static_assert(podium::k_SqliteOk == SQLITE_OK);
static_assert(podium::k_SqliteRow == SQLITE_ROW);
static_assert(podium::k_SqliteDone == SQLITE_DONE);

namespace podium {

SqliteDatabase::~SqliteDatabase() { Close(); }

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : m_Handle(std::exchange(other.m_Handle, nullptr)), m_OpenError(std::move(other.m_OpenError)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    // Without this test a self-move would close the connection and leave the object empty.
    if (this != &other) {
        Close();
        m_Handle = std::exchange(other.m_Handle, nullptr);
        m_OpenError = std::move(other.m_OpenError);
    }
    return *this;
}

int SqliteDatabase::Open(const std::string& path) {
    Close();
    sqlite3* handle = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // Copied before the close below, since the message belongs to the handle. The handle is
        // null when SQLite could not allocate one; the code's general text serves then.
        m_OpenError = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
        // A failed open still hands back a handle that must be released.
        sqlite3_close_v2(handle);
        return code;
    }
    m_Handle = handle;
    m_OpenError.clear();
    return SQLITE_OK;
}

void SqliteDatabase::Close() {
    // close_v2 defers the close until stray statements are finalized instead of failing.
    if (m_Handle) sqlite3_close_v2(m_Handle);
    m_Handle = nullptr;
}

int SqliteDatabase::Execute(const char* sql) {
    if (!m_Handle) return SQLITE_MISUSE;
    return sqlite3_exec(m_Handle, sql, nullptr, nullptr, nullptr);
}

void SqliteDatabase::SetBusyTimeout(int milliseconds) {
    if (m_Handle) sqlite3_busy_timeout(m_Handle, milliseconds);
}

std::string SqliteDatabase::LastError() const { return m_Handle ? sqlite3_errmsg(m_Handle) : m_OpenError; }

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_Handle); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_Handle(std::exchange(other.m_Handle, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_Handle);
        m_Handle = std::exchange(other.m_Handle, nullptr);
    }
    return *this;
}

int SqliteStatement::Prepare(const SqliteDatabase& database, const char* sql) {
    sqlite3_finalize(m_Handle);
    m_Handle = nullptr;
    if (!database.IsOpen()) return SQLITE_MISUSE;
    // -1 reads the SQL up to its terminating zero. On failure SQLite sets m_Handle to null, so
    // IsPrepared() is false.
    return sqlite3_prepare_v2(database.Handle(), sql, -1, &m_Handle, nullptr);
}

int SqliteStatement::BindInt(int index, std::int64_t value) {
    return sqlite3_bind_int64(m_Handle, index, static_cast<sqlite3_int64>(value));
}

int SqliteStatement::BindDouble(int index, double value) { return sqlite3_bind_double(m_Handle, index, value); }

int SqliteStatement::BindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view need not outlive
    // this call.
    return sqlite3_bind_text64(m_Handle, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::BindNull(int index) { return sqlite3_bind_null(m_Handle, index); }

int SqliteStatement::Step() { return m_Handle ? sqlite3_step(m_Handle) : SQLITE_MISUSE; }

void SqliteStatement::Reset() {
    if (!m_Handle) return;
    sqlite3_reset(m_Handle);
    // sqlite3_reset keeps the bound values; without this call a parameter left unbound next time
    // would reuse the old one.
    sqlite3_clear_bindings(m_Handle);
}

int SqliteStatement::Run() {
    // Kept before the reset so the caller sees the step's own result: k_SqliteDone on success, not
    // k_SqliteOk.
    const int code = Step();
    Reset();
    return code;
}

// Call this before reading the column as another type, since SQLite leaves the type undefined
// after a conversion.
SqliteStatement::ColumnType SqliteStatement::TypeOf(int column) const {
    switch (sqlite3_column_type(m_Handle, column)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Float;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
}

std::int64_t SqliteStatement::ColumnInt(int column) const { return sqlite3_column_int64(m_Handle, column); }

double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(m_Handle, column); }

std::string SqliteStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(m_Handle, column);
    // Asked after the text call, which may convert the value: the integer 120 becomes "120", 3
    // bytes. A NULL column gives a null pointer and ends as an empty string.
    const int bytes = sqlite3_column_bytes(m_Handle, column);
    if (!text || bytes <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

} // namespace podium
