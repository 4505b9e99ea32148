// The class server's records: classes, their learners and the learners' runs, kept by the same
// schema and migrations in SQLite and in PostgreSQL. Every call takes a connection of its own
// (class_pool) and throws sql_error when the database fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "class/class_database.h"
#include "history/run.h"

// Brings the schema to its latest version, step by step, in one transaction.
void bring_class_schema_up_to_date(sql_connection& db);
constexpr int class_schema_version = 1;

struct new_class {
    std::string join_code;
    std::string password;  // shown once, kept hashed
};

// Throws sql_error also when the name is taken.
new_class add_class(sql_connection& db, const std::string& name);

struct learner_login {
    std::string learner;  // the learner's id
    std::string token;    // "" when the join was refused
    std::string refusal;  // why: "no such class", "name taken"
};
learner_login join_class(sql_connection& db, const std::string& join_code, const std::string& nickname);

struct learner_identity {
    std::string id, class_name, nickname;
};
// The learner whose token this is; false when none.
bool learner_of_token(sql_connection& db, const std::string& token, learner_identity* who);

enum class run_stored { added, already_there, someone_elses };
run_stored store_run(sql_connection& db, const std::string& learner, const run_record& run,
                     const std::string& run_json);

// The class's name when the name and password are right.
bool teacher_password_matches(sql_connection& db, const std::string& class_name, const std::string& password);

struct learner_summary {
    std::string id, nickname;
    int64_t runs, runs_this_week;
    double minutes_this_week, minutes;
    int64_t asked, right;
    double seconds;
    int64_t last_started_utc;  // 0 when never
};
std::vector<learner_summary> class_summary(sql_connection& db, const std::string& class_name, int64_t now_utc);

// The learner's runs as kept, oldest first (the JSON as sent); false when not in the class.
bool learner_runs(sql_connection& db, const std::string& class_name, const std::string& learner,
                  std::vector<std::string>* runs_json, std::string* nickname);

// The class's latest runs (at most count of them), newest first, a learner's nickname beside each.
void latest_class_runs(sql_connection& db, const std::string& class_name, int64_t count,
                       const std::function<void(const std::string& nickname, const std::string& run_json)>& visit);

// Every run of the class, by learner, oldest first, read a page at a time: memory does not grow
// with the class.
void class_runs(sql_connection& db, const std::string& class_name,
                const std::function<void(const std::string& nickname, const std::string& run_json)>& visit);

// Both false when the learner is not in the class.
bool rename_learner(sql_connection& db, const std::string& class_name, const std::string& learner,
                    const std::string& nickname);
bool remove_learner(sql_connection& db, const std::string& class_name, const std::string& learner);
