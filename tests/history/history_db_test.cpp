// The history database: runs kept and read back whole, the file's place, and the databases that
// cannot take a run, which are said and left as they were.
#include "history/history_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "history/history_schema.h"
#include "tests/temporary_folder.h"
#include "tests/history/same_run.h"

namespace {

// The tests' narrow literals are code page 932, as the programs' are; the history speaks UTF-8.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Two runs from here differ only in id and start time unless the test changes them, so any other
// field that comes back different was altered on its way through the database.
run_record sample_run(const std::string& id, int64_t started) {
    run_record run;
    run.id = id;
    run.started_utc = started;
    run.utc_offset_minutes = 540;
    run.program = "ruda";
    run.lesson = "lhj + rhj -time 00:10";
    run.layout = run_layout::jis;
    run.seconds = 125;
    run.keys = 42;
    // In each entry the wrong keys add up to the first count less the second: 12 - 10 = 2, then 3
    // - 0 = 2 + 1. The last entry, all zeros with no wrong keys, must survive too.
    run.characters = {{utf8(u8"カ"), 12, 10, 8300, {{utf8(u8"キ"), 2}}},
                      {utf8(u8"■"), 3, 0, 0, {{utf8(u8"ａ"), 2}, {utf8(u8"※"), 1}}},
                      {utf8(u8"ｂ"), 0, 0, 0, {}}};
    return run;
}

// Without an outcome to fill, a failed read fails the test here; with one, the caller judges it.
// The runs keep the order in which the callback got them.
std::vector<run_record> read_all(const std::string& path, history_outcome* outcome = nullptr) {
    std::vector<run_record> runs;
    history_outcome o = history_for_each_run(path, [&](const run_record& r) { runs.push_back(r); });
    if (outcome) *outcome = o;
    else EXPECT_TRUE(o.ok) << o.message;
    return runs;
}

TEST(HistoryDatabase, KeepsRunsWholeAndGivesThemBackInStartOrder) {
    temporary_folder folder("history");
    // Nothing here makes the two folders, and SQLite makes none, so keeping the first run has to.
    std::string path = folder.path + "/deep/er/history.sqlite3";
    run_record later = sample_run("later", 2000), earlier = sample_run("earlier", 1000);
    later.layout = run_layout::us101;
    later.program = "romaji";
    later.characters.pop_back();
    // The later run goes in first, so the order of insertion cannot pass for the order of start.
    ASSERT_TRUE(history_keep_run(path, later).ok);
    ASSERT_TRUE(history_keep_run(path, earlier).ok);
    // A second send of the same run is harmless.
    ASSERT_TRUE(history_keep_run(path, earlier).ok);
    std::vector<run_record> runs = read_all(path);
    ASSERT_EQ(runs.size(), 2u);
    expect_same(runs[0], earlier);
    expect_same(runs[1], later);
}

TEST(HistoryDatabase, AMissingDatabaseIsAnEmptyHistoryAndIsNotMade) {
    temporary_folder folder("history");
    std::string path = folder.path + "/none.sqlite3";
    EXPECT_TRUE(read_all(path).empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The first pragma's value as text.
std::string pragma(const std::string& path, const char* name) {
    // Opened read-only, so that looking can neither make the file nor change it. Any failure gives
    // an empty text.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // The column's text belongs to the statement, so it is copied before this; the statement must
    // go before the connection can close.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

TEST(HistoryDatabase, ANewDatabaseIsMadeAtTheCurrentVersionInWalMode) {
    temporary_folder folder("history");
    std::string path = folder.path + "/history.sqlite3";
    ASSERT_TRUE(history_keep_run(path, sample_run("first", 1000)).ok);
    EXPECT_EQ(pragma(path, "user_version"), std::to_string(history_schema_version));
    EXPECT_EQ(pragma(path, "application_id"), std::to_string(history_application_id));
    EXPECT_EQ(pragma(path, "journal_mode"), "wal");
    // SQLite cannot change the page size once a database is in WAL mode, so it has to be set
    // before that.
    EXPECT_EQ(pragma(path, "page_size"), "16384");
    // Opened again at its version, it takes further runs without a step.
    ASSERT_TRUE(history_keep_run(path, sample_run("second", 2000)).ok);
    EXPECT_EQ(read_all(path).size(), 2u);
}

TEST(HistoryDatabase, PathFromTheEnvironment) {
    struct case_ {
        // Null leaves a variable unset, while "" sets it to nothing; an empty history variable
        // still falls through to the data folder.
        const char *history, *data_home, *home, *expected;
    } cases[] = {
        {nullptr, nullptr, "/h", "/h/.local/share/rudatype/history.sqlite3"},
        {"", "/x", "/h", "/x/rudatype/history.sqlite3"},
        {nullptr, "relative", "/h", "/h/.local/share/rudatype/history.sqlite3"},
        {"/tmp/mine.db", "/x", "/h", "/tmp/mine.db"},
        {"off", "/x", "/h", ""},
    };
    for (const case_& c : cases) {
        // Every row sets or clears all three variables, so nothing carries over from the row
        // before.
        auto set = [](const char* name, const char* value) {
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        };
        set("RUDATYPE_HISTORY", c.history);
        set("XDG_DATA_HOME", c.data_home);
        set("HOME", c.home);
        EXPECT_EQ(history_path(), c.expected) << (c.history ? c.history : "(unset)");
    }
}

}  // namespace
