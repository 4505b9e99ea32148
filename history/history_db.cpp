// The history database over SQLite: opening with the schema brought up to date, keeping runs in
// one transaction each, and reading them back in start order.
#include "history/history_db.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "history/characters_json.h"
#include "history/history_schema.h"

namespace {

struct database_closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using database = std::unique_ptr<sqlite3, database_closer>;

struct statement_finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using statement = std::unique_ptr<sqlite3_stmt, statement_finalizer>;

history_outcome failure(const std::string& path, const std::string& why) {
    return {false, "history " + path + ": " + why};
}

// SQLite's reason, and the system's beneath it when there is one ("disk I/O error: No space left
// on device").
history_outcome database_failure(const std::string& path, sqlite3* db) {
    if (!db) return failure(path, "out of memory");
    std::string why = sqlite3_errmsg(db);
    int system_error = system_error_of(db);
    if (system_error != 0) why += std::string(": ") + std::strerror(system_error);
    return failure(path, why);
}

// Makes every missing folder above the file.
bool make_folders_for(const std::string& path, std::string* why) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            *why = folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return statement(s);
}

bool run_sql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The statements that keep a run, prepared once per opening.
struct run_writer {
    statement insert_run;
};

bool prepare_writer(sqlite3* db, run_writer* w) {
    w->insert_run = prepare(db,
                            "INSERT OR IGNORE INTO runs (id, started_utc, utc_offset_minutes, program, lesson, layout, "
                            "seconds, keys, characters) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    return w->insert_run != nullptr;
}

void bind_text(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Inside a transaction: false on an error; *added when the run was not there yet.
bool write_run(run_writer& w, const run_record& run, bool* added) {
    *added = false;
    sqlite3_stmt* r = w.insert_run.get();
    bind_text(r, 1, run.id);
    sqlite3_bind_int64(r, 2, run.started_utc);
    sqlite3_bind_int(r, 3, run.utc_offset_minutes);
    bind_text(r, 4, run.program);
    bind_text(r, 5, run.lesson);
    sqlite3_bind_text(r, 6, layout_name(run.layout), -1, SQLITE_STATIC);
    sqlite3_bind_double(r, 7, run.seconds);
    sqlite3_bind_int64(r, 8, run.keys);
    bind_text(r, 9, characters_json(run.characters));
    int result = sqlite3_step(r);
    sqlite3_reset(r);
    // A run whose id is kept already is ignored: no row changes.
    *added = result == SQLITE_DONE && sqlite3_changes(sqlite3_db_handle(r)) > 0;
    return result == SQLITE_DONE;
}

// Opens for writing, making the folders and the file when missing, with the schema up to date.
history_outcome open_for_writing(const std::string& path, database* db) {
    std::string why;
    if (!make_folders_for(path, &why)) return failure(path, why);
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db->reset(handle);
    if (result != SQLITE_OK) return database_failure(path, handle);
    sqlite3_busy_timeout(handle, history_busy_timeout_ms);
    sqlite3_extended_result_codes(handle, 1);
    if (!bring_schema_up_to_date(handle, &why)) return failure(path, why);
    // The pages an import keeps in memory: the programs stay small whatever the file's size.
    sqlite3_exec(handle, "PRAGMA cache_size = -4096", nullptr, nullptr, nullptr);
    return {true, ""};
}

}  // namespace

std::string history_path() {
    const char* chosen = std::getenv("RUDATYPE_HISTORY");
    if (chosen && *chosen) return std::strcmp(chosen, "off") == 0 ? "" : chosen;
    const std::string file = "/rudatype/history.sqlite3";
    // A relative XDG_DATA_HOME is to be ignored, as the base-directory convention says.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return data_home + file;
    const char* home = std::getenv("HOME");
    if (home && *home) return home + std::string("/.local/share") + file;
    return "";
}

history_outcome history_keep_runs(const std::string& path, const std::function<bool(run_record*)>& next,
                                  long long* kept) {
    *kept = 0;
    database db;
    history_outcome opened = open_for_writing(path, &db);
    if (!opened.ok) return opened;
    run_writer writer;
    if (!prepare_writer(db.get(), &writer)) return database_failure(path, db.get());
    // IMMEDIATE takes the write lock now, waiting out another writer within the busy timeout,
    // instead of failing half-way through.
    if (!run_sql(db.get(), "BEGIN IMMEDIATE")) return database_failure(path, db.get());
    run_record run;
    long long added_count = 0;
    while (next(&run)) {
        bool added = false;
        if (!write_run(writer, run, &added)) {
            history_outcome failed = database_failure(path, db.get());
            run_sql(db.get(), "ROLLBACK");
            return failed;
        }
        added_count += added;
    }
    if (!run_sql(db.get(), "COMMIT")) {
        history_outcome failed = database_failure(path, db.get());
        run_sql(db.get(), "ROLLBACK");
        return failed;
    }
    *kept = added_count;
    return {true, ""};
}

history_outcome history_for_each_run(const std::string& path, const std::function<void(const run_record&)>& visit) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return {true, ""};
    sqlite3* handle = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    database db(handle);
    if (result != SQLITE_OK) return database_failure(path, handle);
    sqlite3_busy_timeout(handle, history_busy_timeout_ms);
    std::string why;
    schema_state state = schema_for_reading(handle, &why);
    if (state == schema_state::refused) return failure(path, why);
    if (state == schema_state::empty) return {true, ""};

    statement runs = prepare(handle,
                             "SELECT id, started_utc, utc_offset_minutes, program, lesson, layout, seconds, keys, "
                             "characters FROM runs ORDER BY started_utc, run");
    if (!runs) return database_failure(path, handle);
    // One read transaction, so that a run kept meanwhile by another program is not half seen.
    if (!run_sql(handle, "BEGIN")) return database_failure(path, handle);

    auto text_of = [](sqlite3_stmt* s, int i) {
        const unsigned char* text = sqlite3_column_text(s, i);
        return std::string_view(text ? reinterpret_cast<const char*>(text) : "",
                                static_cast<size_t>(sqlite3_column_bytes(s, i)));
    };
    run_record run;
    long long unreadable = 0;
    while ((result = sqlite3_step(runs.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = runs.get();
        run.id = text_of(s, 0);
        run.started_utc = sqlite3_column_int64(s, 1);
        run.utc_offset_minutes = sqlite3_column_int(s, 2);
        run.program = text_of(s, 3);
        run.lesson = text_of(s, 4);
        run.layout = text_of(s, 5) == "101" ? run_layout::us101 : run_layout::jis;
        run.seconds = sqlite3_column_double(s, 6);
        run.keys = sqlite3_column_int64(s, 7);
        if (!characters_of_json(text_of(s, 8), &run.characters)) {
            ++unreadable;
            continue;
        }
        visit(run);
    }
    if (result != SQLITE_DONE) return database_failure(path, handle);
    run_sql(handle, "COMMIT");
    // The runs that could be read were all visited; the others are said.
    if (unreadable > 0)
        return failure(path, std::to_string(unreadable) + " runs with unreadable characters were left out");
    return {true, ""};
}
