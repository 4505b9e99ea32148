// The schema is written once, in SQL both databases read alike: TEXT, BIGINT, DOUBLE PRECISION,
// keys made by the server (random hexadecimal) rather than by either database's own sequences.
#include "class/class_store.h"

#include <ctime>

#include "class/class_secrets.h"

namespace {

// Keeps classes, learners and runs in SQL, over whatever connection the caller passes in. The
// schema step has to come first, since the other calls use tables it creates. A join code lets a
// learner into a class, the token made then finds that learner again, and runs are filed under the
// learner's id. Calls given both a class and a learner check that the one belongs to the other
// before they read, rename or remove. Calls that check and then write do both in one transaction.
struct migration {
    int version;
    const char* sql;
};

// A step once released is never changed; a new version is a new row.
const migration migrations[] = {
    {1,
     "CREATE TABLE classes ("
     "  name TEXT PRIMARY KEY,"
     "  join_code TEXT NOT NULL UNIQUE,"
     "  password_hash TEXT NOT NULL,"
     "  created_utc BIGINT NOT NULL);"
     "CREATE TABLE learners ("
     "  id TEXT PRIMARY KEY,"
     "  class_name TEXT NOT NULL REFERENCES classes (name) ON DELETE CASCADE,"
     "  nickname TEXT NOT NULL,"
     "  token_hash TEXT NOT NULL UNIQUE,"
     "  joined_utc BIGINT NOT NULL,"
     "  UNIQUE (class_name, nickname));"
     "CREATE TABLE runs ("
     "  id TEXT PRIMARY KEY,"
     "  learner TEXT NOT NULL REFERENCES learners (id) ON DELETE CASCADE,"
     "  started_utc BIGINT NOT NULL,"
     "  seconds DOUBLE PRECISION NOT NULL,"
     "  keys BIGINT NOT NULL,"
     "  asked BIGINT NOT NULL,"
     "  right_total BIGINT NOT NULL,"
     "  record TEXT NOT NULL,"
     "  received_utc BIGINT NOT NULL);"
     "CREATE INDEX runs_by_learner ON runs (learner, started_utc);"},
};

// A rolling week, 604,800 seconds back from the given time, not a calendar week.
constexpr int64_t week_seconds = 7 * 24 * 3600;
constexpr size_t learner_id_bytes = 16;
constexpr size_t token_bytes = 32;

std::string now_text() { return std::to_string(static_cast<int64_t>(std::time(nullptr))); }

// Empty text counts as 0, because stoll and stod throw on it; class_summary needs this for
// learners without runs, whose sums and last start are NULL.
int64_t number(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }
double real(const std::string& text) { return text.empty() ? 0 : std::stod(text); }

}  // namespace

// Can run at every start, as steps already recorded are skipped. class_schema_version has to rise
// with each row added to migrations: with a second row and the constant still 1, the first start
// would record 2 and the next would refuse the database as newer.
void bring_class_schema_up_to_date(sql_connection& db) {
    db.transaction([&] {
        db.script("CREATE TABLE IF NOT EXISTS class_schema (version INTEGER NOT NULL)");
        auto rows = db.query("SELECT max(version) FROM class_schema");
        // max over an empty table still gives one row, holding NULL, so a new database counts as
        // version 0.
        int version = rows.empty() || rows[0][0].empty() ? 0 : static_cast<int>(number(rows[0][0]));
        if (version > class_schema_version)
            throw sql_error("the class database was made by a newer version (schema " + std::to_string(version) +
                            "), left as it is");
        for (const migration& step : migrations) {
            // Steps run in the order written, so the rows must stay in ascending version order.
            // With 0 recorded, step 1 runs; with 1 recorded, it is skipped.
            if (step.version <= version) continue;
            db.script(step.sql);
            db.query("INSERT INTO class_schema (version) VALUES ($1)", {std::to_string(step.version)});
        }
    });
}

new_class add_class(sql_connection& db, const std::string& name) {
    new_class made{new_join_code(), new_password()};
    // Hashed before the transaction opens, so that the database is not held meanwhile. An empty
    // hash means failure and stops the call before anything is written.
    std::string hash = hash_password(made.password);
    if (hash.empty()) throw sql_error("no memory to hash the password");
    db.transaction([&] {
        if (!db.query("SELECT 1 FROM classes WHERE name = $1", {name}).empty())
            throw sql_error("a class named " + name + " is there already");
        db.query("INSERT INTO classes (name, join_code, password_hash, created_utc) VALUES ($1, $2, $3, $4)",
                 {name, made.join_code, hash, now_text()});
    });
    return made;
}

learner_login join_class(sql_connection& db, const std::string& join_code, const std::string& nickname) {
    learner_login login;
    db.transaction([&] {
        auto found = db.query("SELECT name FROM classes WHERE join_code = $1", {join_code});
        if (found.empty()) {
            login.refusal = "no such class";
            return;
        }
        if (!db.query("SELECT 1 FROM learners WHERE class_name = $1 AND nickname = $2", {found[0][0], nickname})
                 .empty()) {
            login.refusal = "name taken";
            return;
        }
        login.learner = random_hex(learner_id_bytes);
        login.token = random_hex(token_bytes);
        // Only the token's hash is stored, so the plain token leaves in this result alone, and
        // learner_of_token has to hash what it is given to find the row.
        db.query("INSERT INTO learners (id, class_name, nickname, token_hash, joined_utc) VALUES ($1, $2, $3, $4, $5)",
                 {login.learner, found[0][0], nickname, hash_token(login.token), now_text()});
    });
    return login;
}

bool learner_of_token(sql_connection& db, const std::string& token, learner_identity* who) {
    auto rows = db.query("SELECT id, class_name, nickname FROM learners WHERE token_hash = $1", {hash_token(token)});
    if (rows.empty()) return false;
    *who = {rows[0][0], rows[0][1], rows[0][2]};
    return true;
}

// The run's id decides the outcome, across all classes: a new id is added, a repeat by the same
// learner changes nothing, and an id held by another learner is refused. Sending a run again after
// a lost answer therefore does not count it twice.
run_stored store_run(sql_connection& db, const std::string& learner, const run_record& run,
                     const std::string& run_json) {
    // Totals kept in columns of their own, so that class_summary adds them up in SQL without
    // reading the JSON. Characters with 10 asked, 9 right and 5 asked, 5 right give 15 and 14.
    int64_t asked = 0, right = 0;
    for (const character_result& c : run.characters) {
        asked += c.asked;
        right += c.right;
    }
    run_stored outcome = run_stored::added;
    db.transaction([&] {
        auto owner = db.query("SELECT learner FROM runs WHERE id = $1", {run.id});
        if (!owner.empty()) {
            outcome = owner[0][0] == learner ? run_stored::already_there : run_stored::someone_elses;
            return;
        }
        db.query(
            "INSERT INTO runs (id, learner, started_utc, seconds, keys, asked, right_total, record, received_utc) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            {run.id, learner, std::to_string(run.started_utc), std::to_string(run.seconds), std::to_string(run.keys),
             std::to_string(asked), std::to_string(right), run_json, now_text()});
    });
    return outcome;
}

bool teacher_password_matches(sql_connection& db, const std::string& class_name, const std::string& password) {
    auto rows = db.query("SELECT password_hash FROM classes WHERE name = $1", {class_name});
    // A class that is not there costs as long as a wrong password: the answer's time says nothing.
    static const std::string decoy = hash_password("not a class");
    // The password check stands first because && would otherwise skip it for an unknown class. The
    // row test is still needed: the text the decoy was made from does match the decoy, and must
    // not count as a login.
    return password_matches(rows.empty() ? decoy : rows[0][0], password) && !rows.empty();
}

std::vector<learner_summary> class_summary(sql_connection& db, const std::string& class_name, int64_t now_utc) {
    std::string week_start = std::to_string(now_utc - week_seconds);
    // The left join keeps a learner without runs as one row with NULLs on the run side: count
    // gives 0, the CASE sums give 0 through ELSE, and the plain sums and max give NULL, read as 0
    // below. A run started exactly at week_start is in the week.
    auto rows = db.query(
        "SELECT l.id, l.nickname, count(r.id), "
        "  sum(CASE WHEN r.started_utc >= $2 THEN 1 ELSE 0 END), "
        "  sum(CASE WHEN r.started_utc >= $2 THEN r.seconds ELSE 0 END), "
        "  sum(r.seconds), sum(r.asked), sum(r.right_total), max(r.started_utc) "
        "FROM learners l LEFT JOIN runs r ON r.learner = l.id "
        "WHERE l.class_name = $1 GROUP BY l.id, l.nickname ORDER BY l.nickname",
        {class_name, week_start});
    std::vector<learner_summary> out;
    for (const sql_row& r : rows) {
        learner_summary s;
        s.id = r[0];
        s.nickname = r[1];
        s.runs = number(r[2]);
        s.runs_this_week = number(r[3]);
        s.minutes_this_week = real(r[4]) / 60;
        s.seconds = real(r[5]);
        s.minutes = s.seconds / 60;
        s.asked = number(r[6]);
        s.right = number(r[7]);
        s.last_started_utc = number(r[8]);
        out.push_back(std::move(s));
    }
    return out;
}

bool learner_runs(sql_connection& db, const std::string& class_name, const std::string& learner,
                  std::vector<std::string>* runs_json, std::string* nickname) {
    auto who = db.query("SELECT nickname FROM learners WHERE id = $1 AND class_name = $2", {learner, class_name});
    if (who.empty()) return false;
    *nickname = who[0][0];
    runs_json->clear();
    for (const sql_row& r : db.query("SELECT record FROM runs WHERE learner = $1 ORDER BY started_utc, id", {learner}))
        runs_json->push_back(r[0]);
    return true;
}

void latest_class_runs(sql_connection& db, const std::string& class_name, int64_t count,
                       const std::function<void(const std::string& nickname, const std::string& run_json)>& visit) {
    auto rows = db.query(
        "SELECT l.nickname, r.record FROM runs r JOIN learners l ON l.id = r.learner "
        "WHERE l.class_name = $1 ORDER BY r.started_utc DESC, r.id LIMIT $2",
        {class_name, std::to_string(count)});
    for (const sql_row& r : rows) visit(r[0], r[1]);
}

void class_runs(sql_connection& db, const std::string& class_name,
                const std::function<void(const std::string& nickname, const std::string& run_json)>& visit) {
    constexpr int64_t page = 500;
    auto learners = db.query("SELECT id, nickname FROM learners WHERE class_name = $1 ORDER BY nickname", {class_name});
    for (const sql_row& learner : learners) {
        // By the last start and id seen, not by an offset, so that each page costs the same.
        std::string after_start = "-1", after_id = "";
        for (;;) {
            // Equal starts are told apart by id, so a page can end between two such runs without
            // losing or repeating one. 1,200 runs come as 500, 500 and 200; exactly 1,000 take a
            // third, empty query.
            auto rows = db.query(
                "SELECT started_utc, id, record FROM runs WHERE learner = $1 AND "
                "(started_utc > $2 OR (started_utc = $2 AND id > $3)) ORDER BY started_utc, id LIMIT $4",
                {learner[0], after_start, after_id, std::to_string(page)});
            for (const sql_row& r : rows) visit(learner[1], r[2]);
            // A short page is the last one. Leaving here also keeps rows.back() from being called
            // on an empty page.
            if (static_cast<int64_t>(rows.size()) < page) break;
            after_start = rows.back()[0];
            after_id = rows.back()[1];
        }
    }
}

bool rename_learner(sql_connection& db, const std::string& class_name, const std::string& learner,
                    const std::string& nickname) {
    bool renamed = false;
    db.transaction([&] {
        if (db.query("SELECT 1 FROM learners WHERE id = $1 AND class_name = $2", {learner, class_name}).empty()) return;
        // The learner's own present nickname counts as taken too, so renaming to the same name
        // returns false.
        if (!db.query("SELECT 1 FROM learners WHERE class_name = $1 AND nickname = $2", {class_name, nickname}).empty())
            return;
        db.query("UPDATE learners SET nickname = $1 WHERE id = $2", {nickname, learner});
        renamed = true;
    });
    return renamed;
}

// The token hash goes with the learner's row, so learner_of_token no longer finds them afterwards.
bool remove_learner(sql_connection& db, const std::string& class_name, const std::string& learner) {
    bool removed = false;
    db.transaction([&] {
        if (db.query("SELECT 1 FROM learners WHERE id = $1 AND class_name = $2", {learner, class_name}).empty()) return;
        // Explicitly, not by the foreign key alone: SQLite keeps foreign keys only when asked.
        db.query("DELETE FROM runs WHERE learner = $1", {learner});
        db.query("DELETE FROM learners WHERE id = $1", {learner});
        removed = true;
    });
    return removed;
}
