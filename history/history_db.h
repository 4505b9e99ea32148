// The learner's history: every run of the drill and of romaji, kept in one SQLite database.
//
// A run goes in whole, in one transaction, or not at all. A database that cannot take it (locked
// by another program past the busy timeout, corrupt, not SQLite, read-only, on a full disk) is
// left exactly as it was and the outcome says why; a corrupt file is never replaced.
#pragma once

#include <functional>
#include <string>

#include "history/run.h"

struct history_outcome {
    bool ok;
    std::string message;  // why not, for the shell and the screen; "" when ok
};

// The database file: RUDATYPE_HISTORY when set and not empty ("off" for none), else
// $XDG_DATA_HOME/rudatype/history.sqlite3, else ~/.local/share/rudatype/history.sqlite3.
// "" when the history is off.
std::string history_path();

// Keeps one run. The folder and the database are made when missing. A run whose id is already
// kept is taken as kept (a second send is harmless).
history_outcome history_keep_run(const std::string& path, const run_record& run);

// Visits every run in the order they started, one at a time: memory does not grow with the
// history. A missing database is an empty history, not an error; nothing is created by reading.
history_outcome history_for_each_run(const std::string& path, const std::function<void(const run_record&)>& visit);

// Keeps many runs in one transaction (an import); *kept counts those that were not there yet.
history_outcome history_keep_runs(const std::string& path, const std::function<bool(run_record*)>& next,
                                  long long* kept);

// The schema version this program writes (PRAGMA user_version).
constexpr int history_schema_version = 2;

// How long a program waits for another that holds the database, in milliseconds.
constexpr int history_busy_timeout_ms = 2000;

// "JIS" or "101", as the exports and the database write a layout.
const char* layout_name(run_layout layout);
