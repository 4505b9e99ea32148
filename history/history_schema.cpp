// The schema of the history and its migrations, one step per version (PRAGMA user_version).
#include "history/history_schema.h"

#include <sqlite3.h>

#include <cstring>

#include "history/history_db.h"

namespace {

struct migration {
    int version;      // the version the database has once the step is made
    const char* sql;
};

// Each step takes a database of the version before it to its own; a step once released is never
// changed, a new version is a new row. The characters of a run are a JSON array
// (characters_json.h).
const migration migrations[] = {
    {1,
     "CREATE TABLE runs ("
     "  run INTEGER PRIMARY KEY,"
     "  id TEXT NOT NULL UNIQUE,"
     "  started_utc INTEGER NOT NULL,"
     "  utc_offset_minutes INTEGER NOT NULL,"
     "  program TEXT NOT NULL,"
     "  lesson TEXT NOT NULL,"
     "  layout TEXT NOT NULL,"
     "  seconds REAL NOT NULL,"
     "  keys INTEGER NOT NULL,"
     "  characters TEXT NOT NULL);"
     "CREATE INDEX runs_by_start ON runs (started_utc, run);"},
    // The class a learner joined (its join link, their name, the token the server gave) and the
    // runs the class server has answered for; a run kept but not in class_sent is sent again.
    {2,
     "CREATE TABLE class_membership ("
     "  class TEXT PRIMARY KEY,"
     "  learner TEXT NOT NULL,"
     "  token TEXT NOT NULL);"
     "CREATE TABLE class_sent ("
     "  class TEXT NOT NULL,"
     "  id TEXT NOT NULL,"
     "  PRIMARY KEY (class, id)) WITHOUT ROWID;"},
};

// The first column of the first row, or -1 when the query fails.
long long query_number(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return value;
}

// SQLite's reason, with the system's beneath it ("disk I/O error: No space left on device").
bool failed(sqlite3* db, std::string* why) {
    *why = sqlite3_errmsg(db);
    if (int system_error = system_error_of(db)) *why += std::string(": ") + std::strerror(system_error);
    return false;
}

// Says why a database of this version and mark is not one to use; "" when it is.
std::string refusal(long long version, long long application_id, long long tables) {
    if (version > history_schema_version)
        return "made by a newer version of Rudatype (schema " + std::to_string(version) + "), left as it is";
    if (version == 0 ? tables > 0 : application_id != history_application_id)
        return "an SQLite database of some other program, left as it is";
    return "";
}

}  // namespace

int system_error_of(sqlite3* db) {
    switch (sqlite3_errcode(db) & 0xFF) {
        case SQLITE_IOERR: case SQLITE_FULL: case SQLITE_CANTOPEN: return sqlite3_system_errno(db);
        default: return 0;
    }
}

bool bring_schema_up_to_date(sqlite3* db, std::string* why) {
    // Reads first: a file that is not SQLite, is corrupt or is not ours is refused here, before
    // anything is written to it.
    long long version = query_number(db, "PRAGMA user_version");
    long long id = query_number(db, "PRAGMA application_id");
    long long tables = query_number(db, "SELECT count(*) FROM sqlite_schema");
    if (version < 0 || id < 0 || tables < 0) return failed(db, why);
    *why = refusal(version, id, tables);
    if (!why->empty()) return false;
    if (version < history_schema_version) {
        // The page size holds only for a database not made yet. Larger pages than SQLite's 4 KiB
        // take an import of a large statistics file in a quarter of the writes.
        if (version == 0 && tables == 0)
            sqlite3_exec(db, "PRAGMA page_size = 16384", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(db, why);
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(db, why);
        // Another program may have brought it up to date while this one waited for the lock.
        version = query_number(db, "PRAGMA user_version");
        id = query_number(db, "PRAGMA application_id");
        tables = query_number(db, "SELECT count(*) FROM sqlite_schema");
        *why = version < 0 || id < 0 || tables < 0 ? sqlite3_errmsg(db) : refusal(version, id, tables);
        bool ok = why->empty();
        for (const migration& step : migrations) {
            if (!ok || step.version <= version) continue;
            ok = sqlite3_exec(db, step.sql, nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok) *why = sqlite3_errmsg(db);
        }
        if (ok) {
            std::string mark = "PRAGMA application_id = " + std::to_string(history_application_id) +
                               "; PRAGMA user_version = " + std::to_string(history_schema_version);
            ok = sqlite3_exec(db, mark.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok) *why = sqlite3_errmsg(db);
        }
        if (!ok) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    // Each commit reaches the disk before the run counts as kept.
    return sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK || failed(db, why);
}

schema_state schema_for_reading(sqlite3* db, std::string* why) {
    long long version = query_number(db, "PRAGMA user_version");
    long long id = query_number(db, "PRAGMA application_id");
    long long tables = query_number(db, "SELECT count(*) FROM sqlite_schema");
    if (version < 0 || tables < 0) {
        *why = sqlite3_errmsg(db);
        return schema_state::refused;
    }
    if (version == 0 && tables == 0) return schema_state::empty;
    *why = refusal(version, id, tables);
    return why->empty() ? schema_state::readable : schema_state::refused;
}
