#pragma once
// A thin RAII layer over SQLite. Every failure raises SqliteError carrying SQLite's result
// code and message; callers catch it and turn it into their ordinary result.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);
    int Code() const { return code_; }

private:
    int code_;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, int64_t value);

    // True while a row is available; false when the statement is done.
    bool Step();
    void Reset();

    // Columns are numbered from 0.
    std::string ColumnText(int column) const;
    int64_t ColumnInt(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
public:
    // Opens the file read-write, creating it when absent. A file created here is readable and
    // writable by its owner only from its first moment.
    explicit SqliteDatabase(const std::string& utf8Path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs one or more statements that take no parameters.
    void Execute(const std::string& sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

private:
    sqlite3* db_ = nullptr;
};
