/*
 * Keeps the web server, domain and mailbox lists in three SQLite tables and moves them between the
 * database and the in-memory lists. Each public operation opens its own connection and creates its
 * table when it is missing before it reads or writes. Loading a web list copies the rows into the
 * shared current list only when the table has rows. The mailbox load seeds its table from the
 * deployment values. RewriteFromProfile deletes and refills only the tables whose profile list is
 * not empty.
 */
#include "webapi/bootstrap_tables.h"

#include <string>

#include "app/paths.h"
#include "app/sqlite_db.h"
#include "app/strings.h"
#include "webapi/deployment.h"
#include "webapi/shared_server_list.h"

namespace {

// IF NOT EXISTS lets every operation run its CREATE unconditionally, on a fresh database as well
// as on an existing one.
constexpr char kCreateWebServer[] =
    "CREATE TABLE IF NOT EXISTS web_server(id INTEGER PRIMARY KEY AUTOINCREMENT, server "
    "VARCHAR(1024), useSSL INTEGER, http_port INTEGER, https_port INTEGER, context "
    "VARCHAR(256), delay INTEGER)";
constexpr char kCreateWebDomain[] =
    "CREATE TABLE IF NOT EXISTS web_domain(id INTEGER PRIMARY KEY AUTOINCREMENT, url "
    "VARCHAR(1024), delay INTEGER)";
constexpr char kCreateMailServer[] =
    "CREATE TABLE IF NOT EXISTS mail_server(id INTEGER PRIMARY KEY AUTOINCREMENT, protocal "
    "VARCHAR(8), host VARCHAR(8), port INTEGER, useSSL INTEGER, account VARCHAR(256), "
    "password VARCHAR(256))";
// Values are bound, so any text (an apostrophe too) is stored as it is.
constexpr char kInsertMailServer[] =
    "INSERT INTO mail_server (protocal, host, port, useSSL, account, password) VALUES "
    "(?,?,?,?,?,?)";
constexpr char kInsertWebServer[] =
    "INSERT INTO web_server (server, useSSL, http_port, https_port, context, delay) VALUES "
    "(?,?,?,?,?,?)";
constexpr char kInsertWebDomain[] = "INSERT INTO web_domain (url, delay) VALUES (?,?)";

SqliteDatabase OpenDatabase() {
    return SqliteDatabase(WideToUtf8(DatabasePath()));
}

int32_t ColumnInt32(const SqliteStatement& row, int column) {
    return static_cast<int32_t>(row.ColumnInt(column));
}

std::wstring ColumnWide(const SqliteStatement& row, int column) {
    return Utf8ToWide(row.ColumnText(column));
}

bool ReadMailRows(SqliteDatabase& db, std::vector<MailServerEntry>& rows) {
    // SELECT * relies on the column order of the CREATE statement: index 0 is the generated id, so
    // the fields are read from columns 1 to 6.
    SqliteStatement select = db.Prepare("SELECT * FROM mail_server");
    while (select.Step()) {
        // useSSL is stored as an integer; any non-zero value reads as true.
        rows.push_back({ColumnWide(select, 1), ColumnWide(select, 2), ColumnInt32(select, 3),
                        select.ColumnInt(4) != 0, ColumnWide(select, 5), ColumnWide(select, 6)});
    }
    // It appends to `rows`, so the result also counts rows that were already there;
    // LoadMailServers passes the vector empty both times.
    return !rows.empty();
}

void InsertMailServer(SqliteDatabase& db, const MailServerEntry& entry) {
    SqliteStatement insert = db.Prepare(kInsertMailServer);
    insert.Bind(1, WideToUtf8(entry.protocal))
        .Bind(2, WideToUtf8(entry.host))
        .Bind(3, int64_t{entry.port})
        .Bind(4, int64_t{entry.useSSL ? 1 : 0})
        .Bind(5, WideToUtf8(entry.account))
        .Bind(6, WideToUtf8(entry.password));
    insert.Step();
}

void InsertWebServer(SqliteDatabase& db, const WebServerEntry& entry) {
    SqliteStatement insert = db.Prepare(kInsertWebServer);
    insert.Bind(1, WideToUtf8(entry.server))
        .Bind(2, int64_t{entry.useSSL ? 1 : 0})
        .Bind(3, int64_t{entry.http_port})
        .Bind(4, int64_t{entry.https_port})
        .Bind(5, WideToUtf8(entry.context))
        .Bind(6, int64_t{entry.delay});
    insert.Step();
}

void InsertWebDomain(SqliteDatabase& db, const DomainEntry& entry) {
    SqliteStatement insert = db.Prepare(kInsertWebDomain);
    insert.Bind(1, WideToUtf8(entry.url)).Bind(2, int64_t{entry.delay});
    insert.Step();
}

// Shared by the three tables that RewriteFromProfile replaces; `insert` is one of the Insert
// functions above and runs once per entry.
template <typename Entry, typename Insert>
void ReplaceTable(SqliteDatabase& db, const char* table, const std::vector<Entry>& entries,
                  Insert insert) {
    // An empty list leaves its table untouched, so a profile without that list never wipes the
    // stored rows.
    if (entries.empty()) {
        return;
    }
    // A table name cannot be bound as a parameter, so it is joined into the text; the callers pass
    // only literals.
    db.Execute(std::string("DELETE FROM ") + table);
    for (const Entry& entry : entries) {
        insert(db, entry);
    }
}

}  // namespace

bool LoadWebServers() {
    try {
        SqliteDatabase db = OpenDatabase();
        db.Execute(kCreateWebServer);
        // ORDER BY delay ASC puts the rows with the lowest delay first.
        SqliteStatement select = db.Prepare("SELECT * FROM web_server ORDER BY delay ASC");
        std::vector<WebServerEntry> rows;
        while (select.Step()) {
            rows.push_back({ColumnWide(select, 1), select.ColumnInt(2) != 0, ColumnInt32(select, 3),
                            ColumnInt32(select, 4), ColumnWide(select, 5), ColumnInt32(select, 6)});
        }
        // An empty table leaves the current list as it was, so entries loaded or built in earlier
        // are kept.
        if (!rows.empty()) {
            CurrentWebServers().Assign(std::move(rows));
        }
    } catch (const SqliteError&) {
        return false;
    }
    // This runs after the try, so it reports a list that was already filled before this call; an
    // exception returns false even then.
    return !CurrentWebServers().Empty();
}

bool LoadWebDomains() {
    try {
        SqliteDatabase db = OpenDatabase();
        db.Execute(kCreateWebDomain);
        SqliteStatement select = db.Prepare("SELECT * FROM web_domain ORDER BY delay ASC");
        std::vector<DomainEntry> rows;
        while (select.Step()) {
            rows.push_back({ColumnWide(select, 1), ColumnInt32(select, 2)});
        }
        if (!rows.empty()) {
            CurrentDomains().Assign(std::move(rows));
        }
    } catch (const SqliteError&) {
        return false;
    }
    return !CurrentDomains().Empty();
}

bool LoadMailServers(std::vector<MailServerEntry>& mailboxes) {
    try {
        SqliteDatabase db = OpenDatabase();
        db.Execute(kCreateMailServer);
        std::vector<MailServerEntry> rows;
        // An empty table is cleared again and filled with the seed mailboxes, then read back, so
        // the result holds the rows as they were stored.
        if (!ReadMailRows(db, rows)) {
            db.Execute("delete FROM mail_server");
            for (const MailServerEntry& seed : kSeedMailboxes) {
                InsertMailServer(db, seed);
            }
            ReadMailRows(db, rows);
        }
        // Reached only when nothing was thrown, so a database failure leaves `mailboxes`
        // unchanged.
        mailboxes = std::move(rows);
    } catch (const SqliteError&) {
        return false;
    }
    return !mailboxes.empty();
}

bool RewriteFromProfile(ServerProfile profile) {
    try {
        SqliteDatabase db = OpenDatabase();
        // All three tables are created before any DELETE runs, so the DELETE cannot fail on a
        // fresh database; a failure part-way through leaves the tables replaced before it as they
        // are.
        db.Execute(kCreateMailServer);
        db.Execute(kCreateWebServer);
        db.Execute(kCreateWebDomain);
        ReplaceTable(db, "mail_server", profile.mailServers, InsertMailServer);
        ReplaceTable(db, "web_server", profile.webServers, InsertWebServer);
        ReplaceTable(db, "web_domain", profile.domains, InsertWebDomain);
    } catch (const SqliteError&) {
        return false;
    }
    return true;
}
