/*
 * Keeps string settings in a key_value table of the SQLite database at DatabasePath, opening a
 * fresh connection on every call. The typed readers and writers convert to and from text on top of
 * ReadText and WriteText. Each SqliteError is caught and turned into a default or false, so
 * database failures reach callers only that way.
 */
#include "app/settings_store.h"

#include "app/paths.h"
#include "app/sqlite_db.h"
#include "app/strings.h"

namespace SettingsStore {

namespace {

// Run on each read and write, so a new or emptied database needs no separate setup step.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS key_value(keyName VARCHAR(256) PRIMARY KEY, keyValue TEXT)";
constexpr char kSelectValue[] = "SELECT keyValue FROM key_value WHERE keyName = ?1";
constexpr char kUpdateValue[] = "UPDATE key_value SET keyValue = ?1 WHERE keyName = ?2";
constexpr char kInsertValue[] = "INSERT INTO key_value (keyName, keyValue) VALUES (?1, ?2)";

SqliteDatabase OpenDatabase() {
    return SqliteDatabase(WideToUtf8(DatabasePath()));
}

}  // namespace

bool HasKey(const std::wstring& key) {
    // No table is created here; a failure to prepare, like any SQLite error, reads as not found.
    try {
        SqliteDatabase db = OpenDatabase();
        SqliteStatement select = db.Prepare(kSelectValue);
        select.Bind(1, WideToUtf8(key));
        bool found = false;
        // keyName is the primary key, so at most one row can match; the loop only tells whether
        // there is one.
        while (select.Step()) {
            found = true;
        }
        return found;
    } catch (const SqliteError&) {
        return false;
    }
}

std::wstring ReadText(const std::wstring& key, const std::wstring& defaultValue) {
    try {
        SqliteDatabase db = OpenDatabase();
        db.Execute(kCreateTable);
        SqliteStatement select = db.Prepare(kSelectValue);
        select.Bind(1, WideToUtf8(key));
        // defaultValue is returned only when the database fails; a key that is not stored yields
        // an empty string.
        return select.Step() ? Utf8ToWide(select.ColumnText(0)) : std::wstring();
    } catch (const SqliteError&) {
        return defaultValue;
    }
}

int32_t ReadInt(const std::wstring& key, int32_t defaultValue) {
    std::wstring text = ReadText(key, std::wstring());
    // An empty or missing value falls back to the default; otherwise the text goes through
    // TextToLong.
    return text.empty() ? defaultValue : TextToLong(text);
}

bool ReadBool(const std::wstring& key, bool defaultValue) {
    std::wstring text = ReadText(key, std::wstring());
    // Any stored text other than "1", e.g. "0" or "true", reads as false.
    return text.empty() ? defaultValue : text == L"1";
}

int64_t ReadTime(const std::wstring& key) {
    std::wstring text = ReadText(key, std::wstring());
    return text.empty() ? 0 : static_cast<int64_t>(TextToLong(text));
}

bool WriteText(const std::wstring& key, const std::wstring& value) {
    try {
        SqliteDatabase db = OpenDatabase();
        db.Execute(kCreateTable);
        const std::string utf8Key = WideToUtf8(key);
        const std::string utf8Value = WideToUtf8(value);
        SqliteStatement select = db.Prepare(kSelectValue);
        select.Bind(1, utf8Key);
        // Update or insert depending on whether the key already has a row, so each key keeps one
        // row.
        if (select.Step()) {
            db.Prepare(kUpdateValue).Bind(1, utf8Value).Bind(2, utf8Key).Step();
        } else {
            db.Prepare(kInsertValue).Bind(1, utf8Key).Bind(2, utf8Value).Step();
        }
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

bool WriteInt(const std::wstring& key, int32_t value) {
    return WriteText(key, IntToText(value));
}

bool WriteBool(const std::wstring& key, bool value) {
    return WriteText(key, value ? L"1" : L"0");
}

bool WriteTime(const std::wstring& key, int64_t value) {
    // Stored as the low 32 bits, signed.
    return WriteText(key, IntToText(static_cast<int32_t>(static_cast<uint32_t>(value))));
}

}  // namespace SettingsStore
