// The history database's tables and the steps that bring an older database up to date.
#pragma once

#include <string>

struct sqlite3;

// Puts the database in WAL mode and brings its schema to history_schema_version, step by step
// in one transaction. Refuses, with the reason in *why and nothing changed, a database made by a
// newer version and one that holds tables of some other program.
bool bring_schema_up_to_date(sqlite3* db, std::string* why);

enum class schema_state { readable, empty, refused };

// Whether a database opened for reading holds runs this program can read.
schema_state schema_for_reading(sqlite3* db, std::string* why);

// The system's error beneath SQLite's last one when it failed at the disk (a full disk, a file it
// may not open), else 0: SQLite keeps the last errno of any call, which is stale for its others.
int system_error_of(sqlite3* db);

// The mark every history database carries (PRAGMA application_id), "RUDA".
constexpr int history_application_id = 0x52554441;
