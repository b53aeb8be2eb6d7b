/*
 * Exercises the key-value settings store kept in config.db in the module folder: the file mode it
 * is created with, typed values written as text and parsed back, quoting of awkward keys and
 * values, behaviour on a broken or unreachable database, and consistency under concurrent use.
 * Before each of its tests, the fixture points the process paths at a fresh temporary folder.
 * StoredValues opens the file with SQLite directly, so the rows the store wrote are seen without
 * going through the store's own read path.
 */
#include "app/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/paths.h"
#include "app/strings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void UseFolder(const test_support::TempFolder& folder) {
        // The module and temp folders both go to the test folder, and the database path is derived
        // from the module folder.
        SetProcessPaths(folder.WideFolder(), folder.WideFolder());
    }
    void SetUp() override { UseFolder(folder_); }

    fs::path DatabaseFile() const { return folder_.Path() / "config.db"; }

    // Rows stored for the key, read with SQLite directly.
    std::vector<std::string> StoredValues(const std::string& key) const {
        // Each matching row adds one entry, so a key stored twice would show as two entries. The
        // tests use the count to prove that a second write updates the row instead of inserting
        // another.
        sqlite3* db = nullptr;
        std::vector<std::string> values;
        sqlite3_open(DatabaseFile().c_str(), &db);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT keyValue FROM key_value WHERE keyName = ?", -1, &select,
                           nullptr);
        sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(select) == SQLITE_ROW) {
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return values;
    }

    test_support::TempFolder folder_;
};

TEST_F(SettingsStoreTest, FreshInstallCreatesAPrivateDatabaseAndGivesDefaults) {
    // The file is absent before the first call and present after the reads, so reading alone is
    // enough to create the database.
    EXPECT_FALSE(fs::exists(DatabaseFile()));
    EXPECT_FALSE(SettingsStore::HasKey(L"OnCloseExit"));
    EXPECT_EQ(SettingsStore::ReadInt(L"CheckWebServerSpan", 7), 7);
    ASSERT_TRUE(fs::exists(DatabaseFile()));
    // Mode 0600: owner read and write, nothing for group or others.
    EXPECT_EQ(fs::status(DatabaseFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SettingsStore::ReadText(L"Account", L"unused"), L"");  // missing row: empty text
    // ReadTime with no default gives 0 for a missing row.
    EXPECT_EQ(SettingsStore::ReadTime(L"LoginTime"), 0);
    EXPECT_FALSE(SettingsStore::ReadBool(L"ManagedWeb", false));
    EXPECT_TRUE(SettingsStore::ReadBool(L"RemembePwd", true));
}

TEST_F(SettingsStoreTest, TheDatabaseIsBornPrivateAndNeverNarrowedLater) {
    // A file created by the umask and narrowed afterwards can be opened by anyone in between;
    // a change of its mode after creation shows up as an attribute event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder_.Path().c_str(), IN_ATTRIB), 0);
    // With umask 0, a file created with a default mode would be open to everyone. Only a mode
    // given at creation can therefore yield 0600 here.
    const mode_t savedMask = umask(0);
    EXPECT_TRUE(SettingsStore::WriteText(L"Password", L"secret"));
    umask(savedMask);

    EXPECT_EQ(fs::status(DatabaseFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    alignas(inotify_event) char events[4096];
    // The descriptor is non-blocking, so with no events the read returns -1 and the loop below
    // does not run.
    const ssize_t got = read(watch, events, sizeof events);
    for (ssize_t offset = 0; offset < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + offset);
        EXPECT_STRNE(event->len > 0 ? event->name : "", "config.db");
        // Each record is the fixed header plus len bytes of padded name, so the offset steps from
        // record to record through the buffer.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    close(watch);
}

TEST_F(SettingsStoreTest, TypedValuesAreStoredAsTextAndReadBack) {
    EXPECT_TRUE(SettingsStore::WriteBool(L"ManagedWeb", true));
    EXPECT_TRUE(SettingsStore::ReadBool(L"ManagedWeb", false));
    // The boolean true is stored as the text 1.
    EXPECT_EQ(StoredValues("ManagedWeb"), std::vector<std::string>{"1"});

    EXPECT_TRUE(SettingsStore::WriteInt(L"LoginResult", -1));
    EXPECT_EQ(SettingsStore::ReadInt(L"LoginResult", 0), -1);

    EXPECT_TRUE(SettingsStore::WriteTime(L"LoginTime", 1700000000));
    // 1700000000 fits in 32 bits, so it round-trips unchanged.
    EXPECT_EQ(SettingsStore::ReadTime(L"LoginTime"), 1700000000);
    EXPECT_TRUE(SettingsStore::WriteTime(L"LoginTime", 0));
    EXPECT_EQ(SettingsStore::ReadTime(L"LoginTime"), 0);
    // Only the low 32 bits are kept, read back sign-extended.
    EXPECT_TRUE(SettingsStore::WriteTime(L"PromptVersionTime", 2147483648LL));
    EXPECT_EQ(StoredValues("PromptVersionTime"), std::vector<std::string>{"-2147483648"});
    EXPECT_EQ(SettingsStore::ReadTime(L"PromptVersionTime"), -2147483648LL);
}

TEST_F(SettingsStoreTest, StoredTextIsReadWithTheTypedRules) {
    // Text written with WriteText is read like TextToLong: leading digits count, so 12abc gives
    // 12, and non-numbers give 0. Only an empty value falls back to the default. ReadBool is true
    // here only for the exact text 1: 12abc reads as 12 yet as false, and true reads as false.
    struct Case {
        const wchar_t* stored;
        int32_t asInt;  // ReadInt with default 99
        bool asBool;    // ReadBool with default true
    } cases[] = {
        {L"12abc", 12, false}, {L"abc", 0, false}, {L"true", 0, false},
        {L"1", 1, true},       {L"0", 0, false},   {L"", 99, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SettingsStore::WriteText(L"k", c.stored));
        EXPECT_EQ(SettingsStore::ReadInt(L"k", 99), c.asInt) << '"' << WideToUtf8(c.stored) << '"';
        EXPECT_EQ(SettingsStore::ReadBool(L"k", true), c.asBool) << WideToUtf8(c.stored);
    }
}

TEST_F(SettingsStoreTest, AwkwardKeysAndValuesRoundTripInOneRow) {
    const std::wstring values[] = {
        L"it's",
        L"say \"hi\"",
        L"100%s %d",
        L"line1\nline2\r\n",
        L"\u5bc6\u7801\u00e9",
        L"'; DROP TABLE key_value; --",
        L"",
    };
    for (const std::wstring& value : values) {
        // The key mixes a quote, a double quote, a percent sign, a newline and a non-ASCII
        // character, and the value is appended so each pass uses a distinct key.
        const std::wstring key = L"k'\"%\n\u952e" + value;
        ASSERT_TRUE(SettingsStore::WriteText(key, L"first"));
        ASSERT_TRUE(SettingsStore::WriteText(key, value));  // second write updates
        EXPECT_TRUE(SettingsStore::HasKey(key));
        // An empty stored value comes back as empty text, not as the default.
        EXPECT_EQ(SettingsStore::ReadText(key, L"default"), value);
        // Exactly one row proves that the second write replaced the first.
        EXPECT_EQ(StoredValues(WideToUtf8(key)).size(), 1u);
    }
}

TEST(SettingsStoreFolders, NonAsciiFolderWorks) {
    // A folder name with non-ASCII characters and a space; the store must reach the database
    // through it.
    test_support::TempFolder folder("\u5c9a\u821f \u00e9t\u00e9");
    SetProcessPaths(folder.WideFolder(), folder.WideFolder());
    EXPECT_TRUE(SettingsStore::WriteText(L"Account", L"user@example.com"));
    EXPECT_EQ(SettingsStore::ReadText(L"Account", L""), L"user@example.com");
    EXPECT_TRUE(fs::exists(folder.Path() / "config.db"));
}

// Two failure shapes: a file that is not SQLite, and a folder that does not exist.
TEST(SettingsStoreFaults, BrokenOrUnwritableDatabaseGivesDefaultsAndFalse) {
    test_support::TempFolder notSqlite;
    std::ofstream(notSqlite.Path() / "config.db") << "this is not an SQLite database, not at all";
    test_support::TempFolder noFolder;
    std::wstring missing = noFolder.WideFolder() + L"does/not/exist/";

    // For both shapes, every write returns false, every read returns its default (ReadTime 0), and
    // HasKey is false.
    for (const std::wstring& folder : {notSqlite.WideFolder(), missing}) {
        SetProcessPaths(folder, folder);
        EXPECT_FALSE(SettingsStore::WriteText(L"Account", L"x"));
        EXPECT_FALSE(SettingsStore::WriteBool(L"ManagedWeb", true));
        EXPECT_EQ(SettingsStore::ReadText(L"Account", L"fallback"), L"fallback");
        EXPECT_EQ(SettingsStore::ReadInt(L"CheckWebServerSpan", 7), 7);
        EXPECT_TRUE(SettingsStore::ReadBool(L"RemembePwd", true));
        EXPECT_EQ(SettingsStore::ReadTime(L"LoginTime"), 0);
        EXPECT_FALSE(SettingsStore::HasKey(L"Account"));
    }
    // The store does not create missing folders on the way to the database.
    EXPECT_FALSE(fs::exists(noFolder.Path() / "does"));
}

TEST_F(SettingsStoreTest, ConcurrentReadersAndWritersLeaveAConsistentFile) {
    // Six threads each write their own key 40 times and read a neighbour's key, so reads and
    // writes overlap on the same file.
    constexpr int kThreads = 6;
    constexpr int kRounds = 40;
    std::atomic<int> successfulWrites{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                if (SettingsStore::WriteInt(L"Key" + IntToText(t), i)) {
                    ++successfulWrites;
                }
                // (t + 1) % kThreads wraps, so thread 5 reads Key0.
                SettingsStore::ReadInt(L"Key" + IntToText((t + 1) % kThreads), 0);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_GT(successfulWrites.load(), 0);  // writes that met a lock may fail, not all of them

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    // integrity_check returns a single row with the text ok when the file is intact.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
    for (int t = 0; t < kThreads; ++t) {
        // At most one row per key. A key whose writes all met a lock may have no row at all.
        EXPECT_LE(StoredValues("Key" + std::to_string(t)).size(), 1u);
    }
}

}  // namespace
