/*
 * Exercises a key-value store of ints, floats and strings that lives in memory and reaches an
 * SQLite file when flushed. The store is process-wide static state, so the tests shield it with
 * nested memory scopes, and file tests also get a temporary folder. A typical test opens the file,
 * writes, flushes and reopens, because only a reopened store proves what was saved. Separate
 * SQLite connections look at the file behind the store's back, or lock, damage or sabotage it. The
 * failure tests then check three things together: what the store still answers, what the file
 * holds, and what was logged.
 */
#include "platform/storage/Store.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/storage/Sqlite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace podium {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder (ctest runs tests side by side) and a memory store scope that the
// test's Open() replaces and the fixture's end puts back.
class StoreTest : public ::testing::Test {
protected:
    // mkdtemp replaces the trailing X characters in place and creates the folder, so the pattern
    // becomes the real path on success. On failure m_Dir stays empty, which SetUp turns into a
    // test failure.
    StoreTest() {
        std::string pattern = (fs::temp_directory_path() / "podium-store-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Dir = pattern;
    }
    // The file is closed before its folder is removed. Members are destroyed after this body, so
    // m_Scope restores the earlier store last. The error_code overload keeps a failed removal from
    // throwing out of a destructor.
    ~StoreTest() override {
        Store::Close();
        std::error_code ec;
        if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
    }
    // A fatal assertion cannot end a test from the fixture's constructor, so the check on the
    // folder waits until here; the test body is skipped when it fails.
    void SetUp() override { ASSERT_FALSE(m_Dir.empty()); }

    // The file name must match the one OpenDefault picks inside the data folder and the prefix
    // that AsideFiles looks for.
    std::string DbPath() const { return m_Dir + "/podium.db"; }

    // What the next run of the game would find in the file.
    void Reopen() {
        // Close does not flush, so whatever was written since the last Flush is gone after this;
        // tests rely on that to tell saved values from cached ones.
        Store::Close();
        ASSERT_TRUE(Store::Open(DbPath()));
    }

    // Finds the bad files the store has moved out of the way, as full paths sorted by name.
    // Journals that belong to such files are skipped, so the size of the result is the number of
    // files set aside.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("podium.db.corrupt-") && !name.ends_with("-journal")) found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Reads the file through its own connection, bypassing the store's cache.
    int RowsInFile(const std::string& key) const {
        // A failure to open, prepare or step gives -1 rather than 0, so a test that expects no
        // rows cannot pass because the query itself failed.
        SqliteDatabase database;
        if (database.Open(DbPath()) != k_SqliteOk) return -1;
        SqliteStatement count;
        if (count.Prepare(database, "SELECT count(*) FROM entries WHERE key = ?1") != k_SqliteOk) return -1;
        count.BindText(1, key);
        return count.Step() == k_SqliteRow ? static_cast<int>(count.ColumnInt(0)) : -1;
    }

    // Declared before m_Dir and therefore destroyed after it, once the destructor body has closed
    // the test's file.
    ScopedMemoryStore m_Scope;
    std::string m_Dir;
};

// Repeatable noise from a linear congruential generator: the same count and seed give the same
// bytes. Unsigned arithmetic wraps at 32 bits, and the top eight bits become the byte. Seed 1
// steps to 1015568748, whose top byte is 60, so the result begins with '<'.
std::string Bytes(std::size_t count, std::uint32_t seed) {
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

TEST(StoreMemory, ReadsGiveTheDefaultForMissingKeysAndForOtherKinds) {
    ScopedMemoryStore scope;
    Store::SetInt("i", 7);
    Store::SetFloat("f", 2.5f);
    Store::SetString("s", "text");

    // Values and defaults differ in each read, so a default returned by mistake would show.
    EXPECT_EQ(Store::GetInt("i", -1), 7);
    EXPECT_EQ(Store::GetFloat("f", -1.0f), 2.5f);
    EXPECT_EQ(Store::GetString("s", "d"), "text");
    // Kinds are not converted into each other: the float 2.5 read as an int gives the default -1,
    // not 2.
    for (const char* key : {"missing", "f", "s"}) EXPECT_EQ(Store::GetInt(key, -1), -1) << key;
    for (const char* key : {"missing", "i", "s"}) EXPECT_EQ(Store::GetFloat(key, -1.0f), -1.0f) << key;
    for (const char* key : {"missing", "i", "f"}) EXPECT_EQ(Store::GetString(key, "d"), "d") << key;

    // A write of another kind replaces the value.
    Store::SetFloat("i", 1.5f);
    // A key holds one value of one kind, so the float has displaced the int 7 instead of sitting
    // beside it.
    EXPECT_EQ(Store::GetInt("i", -1), -1);
    EXPECT_EQ(Store::GetFloat("i", -1.0f), 1.5f);
}

TEST(StoreMemory, HasKeyAndDeleteKey) {
    ScopedMemoryStore scope;
    EXPECT_FALSE(Store::HasKey("coins"));
    // Zero and an empty string are stored on purpose: HasKey must report that an entry exists, not
    // that its value is non-zero.
    Store::SetInt("coins", 0);
    Store::SetString("name", "");
    EXPECT_TRUE(Store::HasKey("coins"));
    EXPECT_TRUE(Store::HasKey("name"));

    Store::DeleteKey("coins");
    // Deleting a key that does not exist is allowed and has no effect on the others.
    Store::DeleteKey("never-written");
    EXPECT_FALSE(Store::HasKey("coins"));
    EXPECT_EQ(Store::GetInt("coins", 1000), 1000);
    EXPECT_TRUE(Store::HasKey("name"));

    Store::DeleteAll();
    EXPECT_FALSE(Store::HasKey("name"));
}

TEST(StoreMemory, WorksWithoutAFileAndScopesStartEmpty) {
    ScopedMemoryStore outer;
    EXPECT_TRUE(Store::FilePath().empty());
    Store::SetInt("coins", 5);
    // With no file behind the store there is nothing to write, and Flush still reports success, so
    // callers need no special case for memory.
    EXPECT_TRUE(Store::Flush());
    EXPECT_EQ(Store::GetInt("coins", 1000), 5);
    {
        // The inner scope hides the outer store completely: 5 is not visible, and the 9 written
        // here disappears when the block ends.
        ScopedMemoryStore inner;
        EXPECT_EQ(Store::GetInt("coins", 1000), 1000);
        Store::SetInt("coins", 9);
    }
    EXPECT_EQ(Store::GetInt("coins", 1000), 5);
}

TEST_F(StoreTest, ThreeKindsRoundTripThroughFlushCloseAndReopen) {
    const std::int32_t ints[] = {0, -1, 1000, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    // Values that a detour through text or a careless conversion would change: negative zero, a
    // fraction with no exact binary form, the smallest subnormal, the largest float, the
    // infinities and NaN.
    const float floats[] = {0.0f, -0.0f, 0.1f, -1.0f, 3.0f, 1e-45f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // The explicit length 10 keeps the zero byte and the six characters after it; built from the
    // literal alone, the string would stop at "nul". The last entry is 20000 bytes, longer than a
    // usual database page.
    const std::string strings[] = {"", "selected", "héllo, 世界 ✓", std::string("nul\0inside", 10), std::string(20000, 'x')};

    ASSERT_TRUE(Store::Open(DbPath()));
    for (std::size_t i = 0; i < std::size(ints); ++i) Store::SetInt("int" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) Store::SetFloat("float" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) Store::SetString("string" + std::to_string(i), strings[i]);
    ASSERT_TRUE(Store::Flush());
    Reopen();

    // The default 12345 is not among the values written, so a lost key cannot pass as a saved one.
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(Store::GetInt("int" + std::to_string(i), 12345), ints[i]) << i;
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float read = Store::GetFloat("float" + std::to_string(i), 12345.0f);
        // NaN is unequal to itself and needs its own test. The others are compared by bits,
        // because 0.0f == -0.0f would hide a lost sign.
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(read)) << i;
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(floats[i])) << i << ": " << read;
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(Store::GetString("string" + std::to_string(i), "?"), strings[i]) << i;
}

TEST_F(StoreTest, UnflushedWritesAreReadAtOnceButNeverReachTheFile) {
    ASSERT_TRUE(Store::Open(DbPath()));
    // Puts 1 in the file as the last saved state; the set, delete and set that follow leave 3 in
    // memory, and the reopened store must go back to 1.
    Store::SetInt("coins", 1);
    ASSERT_TRUE(Store::Flush());

    Store::SetInt("coins", 2);
    Store::SetFloat("recordTime0", 61.5f);
    Store::DeleteKey("coins");
    Store::SetInt("coins", 3);
    EXPECT_EQ(Store::GetInt("coins", 0), 3);
    EXPECT_EQ(Store::GetFloat("recordTime0", -1.0f), 61.5f);
    // The read above came from memory; a second connection shows that the file has no such row
    // yet.
    EXPECT_EQ(RowsInFile("recordTime0"), 0);

    Reopen();
    EXPECT_EQ(Store::GetInt("coins", 0), 1);
    EXPECT_FALSE(Store::HasKey("recordTime0"));
}

TEST_F(StoreTest, FlushedDeletesReachTheFile) {
    ASSERT_TRUE(Store::Open(DbPath()));
    for (const char* key : {"a", "b", "c"}) Store::SetInt(key, 1);
    ASSERT_TRUE(Store::Flush());

    // The delete is flushed separately from the inserts, so it has to remove a row that is already
    // in the file.
    Store::DeleteKey("a");
    ASSERT_TRUE(Store::Flush());
    Reopen();
    EXPECT_FALSE(Store::HasKey("a"));
    EXPECT_TRUE(Store::HasKey("b"));

    // Writes after DeleteAll in the same flush survive it.
    Store::DeleteAll();
    // Order matters within one flush: had the delete been applied after this write, "d" would be
    // missing after the reopen.
    Store::SetString("d", "kept");
    ASSERT_TRUE(Store::Flush());
    Reopen();
    EXPECT_FALSE(Store::HasKey("b"));
    EXPECT_FALSE(Store::HasKey("c"));
    EXPECT_EQ(Store::GetString("d", ""), "kept");
}

TEST_F(StoreTest, CommittedWritesSurviveAKilledProcess) {
    // The crash has to happen in a process of its own. The child gives each failing step its own
    // exit code, 2 to 9, so the parent's message tells how far it got; reaching SIGKILL is the
    // expected end.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child never returns into the test framework.
        if (!Store::Open(DbPath())) ::_exit(2);
        Store::SetInt("coins", 4200);
        Store::SetFloat("musicVol", 0.25f);
        Store::SetString("name", "kept");
        if (!Store::Flush()) ::_exit(3);
        // Still in memory when the process dies, so the parent must not find it.
        Store::SetInt("unflushed", 1);

        // Die inside a transaction that has already written into the file: a tiny page cache
        // spills the uncommitted pages, so only the journal can undo them.
        SqliteDatabase raw;
        if (raw.Open(DbPath()) != k_SqliteOk) ::_exit(4);
        if (raw.Execute("PRAGMA cache_size=1") != k_SqliteOk) ::_exit(5);
        // Takes the write lock at once instead of at the first change, so a lock conflict shows up
        // here with its own exit code.
        if (raw.Execute("BEGIN IMMEDIATE") != k_SqliteOk) ::_exit(6);
        if (raw.Execute("UPDATE entries SET value = 1 WHERE key = 'coins'") != k_SqliteOk) ::_exit(7);
        // 3000 rows of 400 hex characters are about 1.2 MB, far more than a one-page cache can
        // hold, which forces uncommitted pages out to the file.
        if (raw.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                        "INSERT INTO entries SELECT 'junk' || i, 3, hex(randomblob(200)) FROM n") != k_SqliteOk)
            ::_exit(8);
        ::raise(SIGKILL);
        ::_exit(9);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Anything but death by signal means a step in the child failed, and its exit code names the
    // step.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    LogCapture log;
    // SQLite rolls the interrupted transaction back from the journal when the file is next used.
    // That is ordinary recovery, so the store must neither warn nor set the file aside.
    ASSERT_TRUE(Store::Open(DbPath()));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(AsideFiles().empty());
    // The killed transaction had changed this row to 1; 4200 shows that the rollback took place.
    EXPECT_EQ(Store::GetInt("coins", 0), 4200);
    EXPECT_EQ(Store::GetFloat("musicVol", 1.0f), 0.25f);
    EXPECT_EQ(Store::GetString("name", ""), "kept");
    EXPECT_FALSE(Store::HasKey("unflushed"));
    EXPECT_FALSE(Store::HasKey("junk1"));
}

TEST_F(StoreTest, AFailedFlushLeavesTheFileAsItWasAndTheNextFlushRetries) {
    ASSERT_TRUE(Store::Open(DbPath()));
    Store::SetInt("before", 1);
    ASSERT_TRUE(Store::Flush());
    {
        // Makes the flush fail half-way: "a" is written before "poison" is refused.
        SqliteDatabase raw;
        ASSERT_EQ(raw.Open(DbPath()), k_SqliteOk);
        ASSERT_EQ(raw.Execute("CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'poison' "
                              "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"),
                  k_SqliteOk)
            << raw.LastError();
    }
    Store::SetInt("a", 1);
    Store::SetInt("poison", 2);
    Store::SetInt("z", 3);
    // Adds a delete to the failing batch, so the test covers the undoing of removals as well as of
    // inserts.
    Store::DeleteKey("before");

    {
        LogCapture log;
        EXPECT_FALSE(Store::Flush());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(DbPath()));
        EXPECT_TRUE(log.Contains("refused by the test"));
    }
    // The flush is one transaction: the refused row takes "a", "z" and the delete of "before" down
    // with it.
    EXPECT_EQ(RowsInFile("a"), 0);
    EXPECT_EQ(RowsInFile("z"), 0);
    EXPECT_EQ(RowsInFile("before"), 1);
    // Memory keeps this run's changes after the failure, so the store and the file disagree until
    // a later flush succeeds.
    EXPECT_EQ(Store::GetInt("poison", 0), 2);
    EXPECT_FALSE(Store::HasKey("before"));

    {
        SqliteDatabase raw;
        ASSERT_EQ(raw.Open(DbPath()), k_SqliteOk);
        ASSERT_EQ(raw.Execute("DROP TRIGGER refuse"), k_SqliteOk);
    }
    // Nothing was written in between, so success here depends on the failed flush having kept its
    // changes pending.
    EXPECT_TRUE(Store::Flush());
    Reopen();
    EXPECT_EQ(Store::GetInt("a", 0), 1);
    EXPECT_EQ(Store::GetInt("poison", 0), 2);
    EXPECT_EQ(Store::GetInt("z", 0), 3);
    EXPECT_FALSE(Store::HasKey("before"));
}

TEST_F(StoreTest, KeysAreDataNotSql) {
    // Quotes, statements, placeholders and LIKE wildcards would break or match too much if keys
    // were pasted into SQL. "a", "A" and the three-byte "a\0b" must stay separate keys, which
    // rules out case folding and stopping at a zero byte.
    const std::string keys[] = {
        "x'); DROP TABLE entries;--", "'", "\"", "a\"b'c", "%", "_", "", " ", "?1", ":key", "SELECT * FROM entries",
        "ключ", "键", std::string("a\0b", 3), "a", "A",
    };
    ASSERT_TRUE(Store::Open(DbPath()));
    // Values start at 1, so none equals the default 0 used when reading, and two keys that fell
    // together would show a wrong number.
    for (std::size_t i = 0; i < std::size(keys); ++i) Store::SetInt(keys[i], static_cast<int>(i) + 1);
    Store::SetString("value", "'); DELETE FROM entries;--");
    ASSERT_TRUE(Store::Flush());
    Reopen();

    for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(Store::GetInt(keys[i], 0), static_cast<int>(i) + 1) << i;
    EXPECT_EQ(Store::GetString("value", ""), "'); DELETE FROM entries;--");

    SqliteDatabase raw;
    ASSERT_EQ(raw.Open(DbPath()), k_SqliteOk);
    SqliteStatement count;
    ASSERT_EQ(count.Prepare(raw, "SELECT count(*) FROM entries"), k_SqliteOk);
    ASSERT_EQ(count.Step(), k_SqliteRow);
    // One row per key plus the row for "value": 16 + 1 = 17. A larger or smaller count would mean
    // that keys were split, merged or run as SQL.
    EXPECT_EQ(count.ColumnInt(0), static_cast<std::int64_t>(std::size(keys)) + 1);
}

// One way to spoil the database file. A fatal assertion inside Make leaves only the lambda, not
// the test that calls it.
struct BadFile {
    const char* Name;
    // Puts the bad file at the path.
    std::function<void(const std::string& path)> Make;
};

// Writes a valid store file for a case to damage. Its own scope keeps the fixture's store out of
// it, and the file is closed before returning so that the caller can change it on disk.
void MakeStoreWithEntries(const std::string& path, int count) {
    ScopedMemoryStore scope;
    ASSERT_TRUE(Store::Open(path));
    for (int i = 0; i < count; ++i) Store::SetString("key" + std::to_string(i), std::string(200, 'v'));
    ASSERT_TRUE(Store::Flush());
    Store::Close();
}

TEST_F(StoreTest, ABadFileIsKeptAsideAndTheStoreStartsEmptyAndUsable) {
    const BadFile cases[] = {
        {"random bytes", [](const std::string& path) { ASSERT_TRUE(WriteFileAtomic(path, Bytes(8192, 7))); }},
        {"truncated database",
         [](const std::string& path) {
             // 400 values of 200 bytes take some 80 KB, so halving the file cuts off many pages
             // while the header stays intact.
             MakeStoreWithEntries(path, 400);
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"a damaged page away from the store's rows",
         [](const std::string& path) {
             // The few store rows are written first and a large second table after them, so the
             // end of the file belongs to that other table.
             MakeStoreWithEntries(path, 5);
             SqliteDatabase raw;
             ASSERT_EQ(raw.Open(path), k_SqliteOk);
             ASSERT_EQ(raw.Execute("CREATE TABLE other AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                   "FROM n WHERE i < 2000) SELECT i, hex(randomblob(200)) AS v FROM n"),
                       k_SqliteOk);
             raw.Close();
             std::optional<std::string> bytes = ReadFile(path);
             ASSERT_TRUE(bytes && bytes->size() > 3 * 4096);
             // Overwrites 4096 bytes that start 12288 bytes before the end. The header and the
             // store's rows stay readable, so loading the entries alone would not reveal the
             // damage.
             bytes->replace(bytes->size() - 3 * 4096, 4096, Bytes(4096, 5));
             ASSERT_TRUE(WriteFileAtomic(path, *bytes));
         }},
        {"cut inside the header",
         [](const std::string& path) {
             MakeStoreWithEntries(path, 1);
             // An SQLite header is 100 bytes long, so 60 bytes leave a correct signature with an
             // incomplete header.
             fs::resize_file(path, 60);
         }},
        {"database header over garbage",
         [](const std::string& path) {
             // The 16 bytes of the signature include its closing zero; with 4080 bytes of noise
             // the file is 4096 long. A check of the signature alone would accept it.
             ASSERT_TRUE(WriteFileAtomic(path, std::string("SQLite format 3\0", 16) + Bytes(4080, 11)));
         }},
        {"database of another shape",
         [](const std::string& path) {
             // A healthy SQLite file whose "entries" table lacks the columns the store uses, so
             // the damage is in the schema and not in the bytes.
             SqliteDatabase raw;
             ASSERT_EQ(raw.Open(path), k_SqliteOk);
             ASSERT_EQ(raw.Execute("CREATE TABLE entries (name TEXT, score REAL)"), k_SqliteOk);
         }},
        {"a folder", [](const std::string& path) { ASSERT_TRUE(CreateDirectories(path + "/inside")); }},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case left its file open. It is closed first, and then the folder is emptied
        // so that the aside count below covers this case alone.
        Store::Close();
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Dir)) fs::remove_all(entry.path(), ec);
        c.Make(DbPath());
        const bool isFolder = fs::is_directory(DbPath());
        // Taken before Open so that the file set aside can be compared byte for byte; a folder has
        // no contents to read and is checked by its subfolder instead.
        const std::optional<std::string> original = isFolder ? std::nullopt : ReadFile(DbPath());

        LogCapture log;
        EXPECT_TRUE(Store::Open(DbPath()));
        EXPECT_EQ(Store::FilePath(), DbPath());
        const std::vector<std::string> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        if (isFolder)
            EXPECT_TRUE(fs::is_directory(aside[0] + "/inside"));
        else
            EXPECT_EQ(ReadFile(aside[0]), original);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        // The trailing space makes this match the original path itself; without it, the longer
        // aside name, which begins with the same path, would be enough.
        EXPECT_TRUE(log.Contains(DbPath() + " "));
        EXPECT_TRUE(log.Contains(aside[0]));

        // Some cases did hold "key0" before the damage: nothing is salvaged from a bad file, the
        // store starts empty.
        EXPECT_FALSE(Store::HasKey("key0"));
        EXPECT_EQ(Store::GetInt("coins", 1000), 1000);
        Store::SetInt("coins", 7);
        EXPECT_TRUE(Store::Flush());
        Reopen();
        EXPECT_EQ(Store::GetInt("coins", 1000), 7);
        // Still one: the replacement file is accepted on reopening and not set aside in turn.
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

TEST_F(StoreTest, ASecondBadFileDoesNotOverwriteTheFirst) {
    const std::string first = Bytes(4096, 1);
    const std::string second = Bytes(4096, 2);
    ASSERT_TRUE(WriteFileAtomic(DbPath(), first));
    LogCapture log;
    ASSERT_TRUE(Store::Open(DbPath()));
    Store::Close();
    ASSERT_TRUE(WriteFileAtomic(DbPath(), second));
    ASSERT_TRUE(Store::Open(DbPath()));

    const std::vector<std::string> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    const std::optional<std::string> a = ReadFile(aside[0]);
    const std::optional<std::string> b = ReadFile(aside[1]);
    ASSERT_TRUE(a && b);
    // The names are sorted as text, which need not follow the order of the two failures, so either
    // order is accepted.
    EXPECT_TRUE((*a == first && *b == second) || (*a == second && *b == first));
}

TEST_F(StoreTest, ALockedFileIsNotMistakenForABadOne) {
    ASSERT_TRUE(Store::Open(DbPath()));
    Store::SetInt("coins", 77);
    ASSERT_TRUE(Store::Flush());
    Store::Close();

    SqliteDatabase other;
    ASSERT_EQ(other.Open(DbPath()), k_SqliteOk);
    // An exclusive transaction keeps other connections from even reading, so the store cannot
    // examine the file.
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE"), k_SqliteOk);
    {
        LogCapture log;
        // Unlike a bad file, which is replaced and gives true, a locked one makes Open fail and
        // leaves the store in memory. Moving it aside would take away good progress that another
        // connection is using.
        EXPECT_FALSE(Store::Open(DbPath()));
        EXPECT_TRUE(Store::FilePath().empty());
        EXPECT_TRUE(log.Contains(DbPath()));
        EXPECT_TRUE(AsideFiles().empty());
        Store::SetInt("coins", 1);
        EXPECT_TRUE(Store::Flush());
    }
    ASSERT_EQ(other.Execute("COMMIT"), k_SqliteOk);

    ASSERT_TRUE(Store::Open(DbPath()));
    // The 1 written while the file was locked went to memory and was dropped; the file still has
    // its 77.
    EXPECT_EQ(Store::GetInt("coins", 0), 77);
}

TEST_F(StoreTest, AMissingFolderKeepsTheStoreInMemory) {
    // Neither the store nor SQLite creates the missing parent folders, so the open fails and the
    // session goes on in memory.
    const std::string path = m_Dir + "/no/such/folder/podium.db";
    LogCapture log;
    EXPECT_FALSE(Store::Open(path));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(path));
    EXPECT_TRUE(Store::FilePath().empty());
    Store::SetFloat("sfxVol", 0.5f);
    EXPECT_TRUE(Store::Flush());
    EXPECT_EQ(Store::GetFloat("sfxVol", 1.0f), 0.5f);
    EXPECT_FALSE(FileExists(path));
}

// A folder or file the player cannot write to is found when the store opens, not at the first
// save after a race: one warning names it, the saved progress reads as before, this run's changes
// are kept in memory, and the file is left exactly as it was. Root writes anywhere, so the store
// is opened by a child process that runs as nobody when the tests run as root.
TEST_F(StoreTest, AReadOnlyFolderOrFileIsReportedAtOpenAndLosesNothing) {
    // Folder and File are the permissions set before the store is opened; Says is a regular
    // expression for the problem text that the child prints.
    struct Case {
        const char* Name;
        fs::perms Folder;
        fs::perms File;
        const char* Says;
    };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Without the execute bits a folder cannot be entered, and the test would meet an unreachable
    // file instead of a read-only folder.
    const fs::perms enter = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const Case cases[] = {
        {"read-only folder", readOnly | enter, readOnly | fs::perms::owner_write, "the folder .* is read-only"},
        {"read-only file", fs::perms::all, readOnly, "the file .* is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Store::Open(DbPath()));
        Store::SetInt("coins", 120);
        ASSERT_TRUE(Store::Flush());
        Store::Close();
        const std::optional<std::string> before = ReadFile(DbPath());
        ASSERT_TRUE(before);
        fs::permissions(DbPath(), c.File);
        fs::permissions(m_Dir, c.Folder);
        // The block runs in a child process, so its store changes do not touch the parent. The
        // group is dropped before the user, since changing it needs root. Each failed check sets
        // its own bit, so 24 means that Flush succeeded (8) and the new value was lost (16); 0 is
        // the expected exit. The regular expression is matched against the child's stderr.
        EXPECT_EXIT(
            {
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
                LogCapture log;
                int failed = 0;
                if (!Store::Open(DbPath())) failed |= 1;
                if (Store::GetInt("coins", 0) != 120) failed |= 2;
                if (log.Count(LogLevel::Warning) != 1 || !log.Contains(m_Dir)) failed |= 4;
                Store::SetInt("coins", 200);
                if (Store::Flush()) failed |= 8;
                if (Store::GetInt("coins", 0) != 200) failed |= 16;
                std::fprintf(stderr, "%s (checks failed: %d)\n", Store::SaveProblem().c_str(), failed);
                std::_Exit(failed);
            },
            ::testing::ExitedWithCode(0), c.Says);
        // Write access has to come back, or the next case could not save and the fixture could not
        // delete its folder.
        fs::permissions(m_Dir, fs::perms::owner_all);
        fs::permissions(DbPath(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadFile(DbPath()), before);
        EXPECT_FALSE(FileExists(DbPath() + "-journal"));
    }
}

TEST_F(StoreTest, AWritableStoreHasNoSaveProblem) {
    ASSERT_TRUE(Store::Open(DbPath()));
    EXPECT_EQ(Store::SaveProblem(), "");
    Store::SetInt("coins", 5);
    EXPECT_TRUE(Store::Flush());
    Store::Close();
    EXPECT_FALSE(FileExists(DbPath() + "-journal")) << "the probe at open leaves nothing behind";
    LogCapture log;
    // A second open shows that the first one's write test left the file in a state that loads
    // without a warning.
    ASSERT_TRUE(Store::Open(DbPath()));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(Store::GetInt("coins", 0), 5) << "the probe's rolled-back write changed nothing";
    EXPECT_FALSE(Store::HasKey(""));
}

TEST_F(StoreTest, OpenDefaultUsesTheDataFolder) {
    // The data folder is process-wide, so it is reset right after the open. The store keeps the
    // path it opened, which is why FilePath still matches below.
    Paths::SetDataDir(m_Dir);
    EXPECT_TRUE(Store::OpenDefault());
    Paths::SetDataDir("");
    EXPECT_EQ(Store::FilePath(), DbPath());
    Store::SetInt("levelIdx", 3);
    ASSERT_TRUE(Store::Flush());
    EXPECT_EQ(RowsInFile("levelIdx"), 1);
}

TEST_F(StoreTest, AMemoryScopeInsideAFileStorePutsItBackWithItsUnflushedWrites) {
    ASSERT_TRUE(Store::Open(DbPath()));
    Store::SetInt("coins", 10);
    {
        ScopedMemoryStore scope;
        EXPECT_TRUE(Store::FilePath().empty());
        EXPECT_FALSE(Store::HasKey("coins"));
        Store::SetInt("coins", 99);
        // Flushes the scope's memory store, not the hidden file store; the row count of 0 below
        // confirms that nothing leaked through.
        EXPECT_TRUE(Store::Flush());
    }
    EXPECT_EQ(Store::FilePath(), DbPath());
    EXPECT_EQ(Store::GetInt("coins", 0), 10);
    EXPECT_EQ(RowsInFile("coins"), 0);
    // The 10 was pending before the scope began and is saved only now, so the scope neither
    // flushed nor dropped it.
    ASSERT_TRUE(Store::Flush());
    Reopen();
    EXPECT_EQ(Store::GetInt("coins", 0), 10);
}

} // namespace
} // namespace podium
