/*
 * Wraps SQLite connections and prepared statements so that every failing call becomes a thrown
 * SqliteError holding SQLite's result code and the best message available. A SqliteDatabase owns
 * one connection and hands out SqliteStatement objects that borrow its handle, so each statement
 * must be destroyed before its database. A statement is used in the order bind, step until false,
 * read columns while a row is current, then optionally reset to run again.
 */
#include "app/sqlite_db.h"

#include <sqlite3.h>

#include "platform/private_files.h"

namespace {

// The connection's own message is more specific than the generic text for the code, so it is used
// whenever a connection exists.
[[noreturn]] void Throw(sqlite3* db, int code) {
    throw SqliteError(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

}  // namespace

SqliteError::SqliteError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (rc != SQLITE_OK) {
        // A failed prepare may still have left a statement handle, and finalizing a null one does
        // nothing, so this covers both cases.
        sqlite3_finalize(statement_);
        Throw(db_, rc);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
    int rc = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        Throw(db_, rc);
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK) {
        Throw(db_, rc);
    }
    return *this;
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Any result other than a row or the end, such as a busy or constraint error, is thrown.
    Throw(db_, rc);
}

void SqliteStatement::Reset() {
    sqlite3_reset(statement_);
    // Resetting alone keeps the old parameter values, so they are cleared too; a later run then
    // sees NULL for any parameter it does not bind again.
    sqlite3_clear_bindings(statement_);
}

std::string SqliteStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (text == nullptr) {
        return {};
    }
    // The length comes from the byte count, not the terminator, so text holding embedded NUL bytes
    // is returned whole.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(statement_, column);
}

SqliteDatabase::SqliteDatabase(const std::string& utf8Path) {
    // The settings hold passwords: the file is born readable by its owner only (SQLite would
    // create it by the umask), and its journals take their mode from it.
    platform::CreatePrivateFile(utf8Path);
    int rc = sqlite3_open_v2(utf8Path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        // The message is taken before the close because it belongs to the handle, and open can
        // hand back a handle even on failure, which must still be closed.
        SqliteError error(rc, db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        throw error;
    }
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db_);
}

void SqliteDatabase::Execute(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message is copied into a std::string before sqlite3_free releases SQLite's buffer.
        std::string text = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError(rc, text);
    }
}
