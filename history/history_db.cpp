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

history_outcome database_failure(const std::string& path, sqlite3* db) {
    return failure(path, db ? sqlite3_errmsg(db) : "out of memory");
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
    statement find_run, insert_run, insert_character, insert_instead;
};

bool prepare_writer(sqlite3* db, run_writer* w) {
    w->find_run = prepare(db, "SELECT 1 FROM runs WHERE id = ?1");
    w->insert_run = prepare(db,
                            "INSERT INTO runs (id, started_utc, utc_offset_minutes, program, lesson, layout, "
                            "seconds, keys) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    w->insert_character = prepare(db,
                                  "INSERT INTO characters (run, position, character, asked, right, right_ms) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    w->insert_instead = prepare(db,
                                "INSERT INTO typed_instead (run, position, rank, character, count) "
                                "VALUES (?1, ?2, ?3, ?4, ?5)");
    return w->find_run && w->insert_run && w->insert_character && w->insert_instead;
}

bool step_done(sqlite3_stmt* s) {
    int result = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return result == SQLITE_DONE;
}

void bind_text(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Inside a transaction: false on an error; *added when the run was not there yet.
bool write_run(sqlite3* db, run_writer& w, const run_record& run, bool* added) {
    *added = false;
    bind_text(w.find_run.get(), 1, run.id);
    int found = sqlite3_step(w.find_run.get());
    sqlite3_reset(w.find_run.get());
    if (found == SQLITE_ROW) return true;
    if (found != SQLITE_DONE) return false;

    sqlite3_stmt* r = w.insert_run.get();
    bind_text(r, 1, run.id);
    sqlite3_bind_int64(r, 2, run.started_utc);
    sqlite3_bind_int(r, 3, run.utc_offset_minutes);
    bind_text(r, 4, run.program);
    bind_text(r, 5, run.lesson);
    sqlite3_bind_text(r, 6, layout_name(run.layout), -1, SQLITE_STATIC);
    sqlite3_bind_double(r, 7, run.seconds);
    sqlite3_bind_int64(r, 8, run.keys);
    if (!step_done(r)) return false;
    sqlite3_int64 row = sqlite3_last_insert_rowid(db);

    for (size_t i = 0; i < run.characters.size(); ++i) {
        const character_result& c = run.characters[i];
        sqlite3_stmt* s = w.insert_character.get();
        sqlite3_bind_int64(s, 1, row);
        sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(i));
        bind_text(s, 3, c.character);
        sqlite3_bind_int(s, 4, c.asked);
        sqlite3_bind_int(s, 5, c.right);
        sqlite3_bind_int64(s, 6, c.right_ms);
        if (!step_done(s)) return false;
        for (size_t k = 0; k < c.instead.size(); ++k) {
            sqlite3_stmt* t = w.insert_instead.get();
            sqlite3_bind_int64(t, 1, row);
            sqlite3_bind_int64(t, 2, static_cast<sqlite3_int64>(i));
            sqlite3_bind_int64(t, 3, static_cast<sqlite3_int64>(k));
            bind_text(t, 4, c.instead[k].character);
            sqlite3_bind_int(t, 5, c.instead[k].count);
            if (!step_done(t)) return false;
        }
    }
    *added = true;
    return true;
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
        if (!write_run(db.get(), writer, run, &added)) {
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

history_outcome history_keep_run(const std::string& path, const run_record& run) {
    bool given = false;
    long long kept = 0;
    return history_keep_runs(
        path,
        [&](run_record* out) {
            if (given) return false;
            given = true;
            *out = run;
            return true;
        },
        &kept);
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
                             "SELECT run, id, started_utc, utc_offset_minutes, program, lesson, layout, seconds, "
                             "keys FROM runs ORDER BY started_utc, run");
    statement characters = prepare(handle,
                                   "SELECT position, character, asked, right, right_ms FROM characters "
                                   "WHERE run = ?1 ORDER BY position");
    statement instead = prepare(handle,
                                "SELECT position, character, count FROM typed_instead WHERE run = ?1 "
                                "ORDER BY position, rank");
    if (!runs || !characters || !instead) return database_failure(path, handle);
    // One read transaction, so that a run kept meanwhile by another program is not half seen.
    if (!run_sql(handle, "BEGIN")) return database_failure(path, handle);

    auto text_of = [](sqlite3_stmt* s, int i) {
        const unsigned char* text = sqlite3_column_text(s, i);
        return std::string(text ? reinterpret_cast<const char*>(text) : "",
                           static_cast<size_t>(sqlite3_column_bytes(s, i)));
    };
    run_record run;
    while ((result = sqlite3_step(runs.get())) == SQLITE_ROW) {
        sqlite3_int64 row = sqlite3_column_int64(runs.get(), 0);
        run.id = text_of(runs.get(), 1);
        run.started_utc = sqlite3_column_int64(runs.get(), 2);
        run.utc_offset_minutes = sqlite3_column_int(runs.get(), 3);
        run.program = text_of(runs.get(), 4);
        run.lesson = text_of(runs.get(), 5);
        run.layout = text_of(runs.get(), 6) == "101" ? run_layout::us101 : run_layout::jis;
        run.seconds = sqlite3_column_double(runs.get(), 7);
        run.keys = sqlite3_column_int64(runs.get(), 8);
        run.characters.clear();

        sqlite3_bind_int64(characters.get(), 1, row);
        while ((result = sqlite3_step(characters.get())) == SQLITE_ROW) {
            character_result c;
            c.character = text_of(characters.get(), 1);
            c.asked = sqlite3_column_int(characters.get(), 2);
            c.right = sqlite3_column_int(characters.get(), 3);
            c.right_ms = sqlite3_column_int64(characters.get(), 4);
            run.characters.push_back(std::move(c));
        }
        sqlite3_reset(characters.get());
        if (result != SQLITE_DONE) break;

        sqlite3_bind_int64(instead.get(), 1, row);
        while ((result = sqlite3_step(instead.get())) == SQLITE_ROW) {
            sqlite3_int64 position = sqlite3_column_int64(instead.get(), 0);
            if (position < 0 || position >= static_cast<sqlite3_int64>(run.characters.size())) continue;
            run.characters[static_cast<size_t>(position)].instead.push_back(
                {text_of(instead.get(), 1), sqlite3_column_int(instead.get(), 2)});
        }
        sqlite3_reset(instead.get());
        if (result != SQLITE_DONE) break;
        visit(run);
    }
    if (result != SQLITE_DONE) return database_failure(path, handle);
    run_sql(handle, "COMMIT");
    return {true, ""};
}
