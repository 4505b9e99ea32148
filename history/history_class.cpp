// The class tables of the history database (schema version 2).
#include "history/history_class.h"

#include <sqlite3.h>

#include <memory>
#include <unordered_set>

#include "history/history_schema.h"

namespace {

// Closes the handle on every way out of a function. Each function declares its statement after the
// database, so the statement is finalized first.
struct database_closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using database = std::unique_ptr<sqlite3, database_closer>;

struct statement_finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using statement = std::unique_ptr<sqlite3_stmt, statement_finalizer>;

// Uses why when it is given, else SQLite's latest message. The text is copied into the outcome, so
// it outlives the handle, but it must be taken before another call on the handle replaces it.
history_outcome failure(const std::string& path, sqlite3* db, const std::string& why = "") {
    return {false, "history " + path + ": " + (why.empty() ? (db ? sqlite3_errmsg(db) : "out of memory") : why)};
}

// Opens an existing history with its schema up to date; the class tables are only ever written
// after a run was kept, so the file is there.
history_outcome open_history(const std::string& path, database* db) {
    sqlite3* handle = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error and no empty one is made.
    int result = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    // Taken over before the result is looked at: SQLite usually hands out a handle even when
    // opening fails, and it has to be closed all the same.
    db->reset(handle);
    if (result != SQLITE_OK) return failure(path, handle);
    // Set before the schema step, so that a lock met there is waited for too.
    sqlite3_busy_timeout(handle, history_busy_timeout_ms);
    std::string why;
    if (!bring_schema_up_to_date(handle, &why)) return failure(path, handle, why);
    return {true, ""};
}

// An SQL error shows only as a null statement, so callers test the result before binding.
statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    return statement(s);
}

// Parameters count from 1. SQLITE_TRANSIENT has SQLite copy the bytes, so text may change or go
// once this returns.
void bind_text(sqlite3_stmt* s, int i, const std::string& text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The text is fetched before its length, because fetching may convert the value and change its
// byte count. A NULL column gives an empty string.
std::string text_of(sqlite3_stmt* s, int i) {
    const unsigned char* text = sqlite3_column_text(s, i);
    return std::string(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(s, i)));
}

// Runs one statement with its text parameters.
history_outcome write(const std::string& path, const char* sql, const std::vector<std::string>& values) {
    database db;
    history_outcome opened = open_history(path, &db);
    if (!opened.ok) return opened;
    statement s = prepare(db.get(), sql);
    if (!s) return failure(path, db.get());
    // values[0] goes to ?1, so the list must follow the numbering in the SQL.
    for (size_t i = 0; i < values.size(); ++i) bind_text(s.get(), static_cast<int>(i + 1), values[i]);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return failure(path, db.get());
    return {true, ""};
}

}  // namespace

history_outcome history_membership(const std::string& path, const std::string& class_url, class_membership* out,
                                   bool* found) {
    *found = false;
    database db;
    history_outcome opened = open_history(path, &db);
    if (!opened.ok) return opened;
    statement s = prepare(db.get(), "SELECT learner, token FROM class_membership WHERE class = ?1");
    if (!s) return failure(path, db.get());
    bind_text(s.get(), 1, class_url);
    // One step is enough: the upsert in history_keep_membership conflicts on class, which requires
    // class to be unique. When no row comes, *out is left untouched.
    int result = sqlite3_step(s.get());
    if (result == SQLITE_ROW) {
        *found = true;
        out->learner = text_of(s.get(), 0);
        out->token = text_of(s.get(), 1);
    } else if (result != SQLITE_DONE) {
        return failure(path, db.get());
    }
    return {true, ""};
}

history_outcome history_keep_membership(const std::string& path, const std::string& class_url,
                                        const class_membership& membership) {
    // Keeping a membership again for the same class replaces both learner and token.
    return write(path,
                 "INSERT INTO class_membership (class, learner, token) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (class) DO UPDATE SET learner = excluded.learner, token = excluded.token",
                 {class_url, membership.learner, membership.token});
}

history_outcome history_mark_sent(const std::string& path, const std::string& class_url,
                                  const std::vector<std::string>& ids) {
    if (ids.empty()) return {true, ""};
    database db;
    history_outcome opened = open_history(path, &db);
    if (!opened.ok) return opened;
    // OR IGNORE lets an id that is marked already pass, so marking the same runs twice does no
    // harm.
    statement s = prepare(db.get(), "INSERT OR IGNORE INTO class_sent (class, id) VALUES (?1, ?2)");
    if (!s || sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(path, db.get());
    for (const std::string& id : ids) {
        bind_text(s.get(), 1, class_url);
        bind_text(s.get(), 2, id);
        int result = sqlite3_step(s.get());
        // The statement must be reset before its parameters can be bound again for the next id.
        sqlite3_reset(s.get());
        if (result != SQLITE_DONE) {
            // The message is taken before ROLLBACK, which would overwrite it. After the rollback
            // none of the ids of this call stay marked.
            history_outcome failed = failure(path, db.get());
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failed;
        }
    }
    // A COMMIT that fails can leave the transaction open, hence the rollback here as well.
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        history_outcome failed = failure(path, db.get());
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    return {true, ""};
}

history_outcome history_unsent_runs(const std::string& path, const std::string& class_url, size_t max,
                                    std::vector<run_record>* runs, size_t* unsent) {
    runs->clear();
    // The ids are all loaded first, and the block closes this connection before
    // history_for_each_run opens its own.
    std::unordered_set<std::string> sent;
    {
        database db;
        history_outcome opened = open_history(path, &db);
        if (!opened.ok) return opened;
        statement s = prepare(db.get(), "SELECT id FROM class_sent WHERE class = ?1");
        if (!s) return failure(path, db.get());
        bind_text(s.get(), 1, class_url);
        int result;
        while ((result = sqlite3_step(s.get())) == SQLITE_ROW) sent.insert(text_of(s.get(), 0));
        if (result != SQLITE_DONE) return failure(path, db.get());
    }
    size_t count = 0;
    history_outcome read = history_for_each_run(path, [&](const run_record& run) {
        if (sent.count(run.id)) return;
        // Counting goes on after the list is full: with five kept runs, two of them sent and max
        // 2, runs gets the two oldest unsent and *unsent is 3.
        ++count;
        if (runs->size() < max) runs->push_back(run);
    });
    // Also set when the reading failed, and then it covers the runs visited; the earlier returns
    // leave *unsent unwritten.
    if (unsent) *unsent = count;
    return read;
}
