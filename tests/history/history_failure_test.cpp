// Databases that cannot take a run: locked past the busy timeout, corrupt, not SQLite, of another
// program or a newer version, read-only, on a full disk. Each is said and left byte for byte as
// it was, and the runs kept before are still there.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <vector>

#include "history/history_db.h"
#include "tests/temporary_folder.h"

namespace {

run_record a_run(const std::string& id, size_t characters = 3) {
    run_record run{id, 741880980, 540, "ruda", "lhj", run_layout::jis, 60, 30, {}};
    for (size_t i = 0; i < characters; ++i) run.characters.push_back({"a" + std::to_string(i), 10, 9, 900, {{"b", 1}}});
    return run;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

size_t run_count(const std::string& path) {
    size_t n = 0;
    history_for_each_run(path, [&](const run_record&) { ++n; });
    return n;
}

void exec(sqlite3* db, const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

// The database another program made, by SQL of its own.
void make_database(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    exec(db, sql);
    sqlite3_close(db);
}

// A database that is refused: the keeping and the reading both say why, naming the reason, and
// the file is not touched.
void expect_refused(const std::string& path, const char* reason) {
    std::string before = contents(path);
    history_outcome kept = history_keep_run(path, a_run("x"));
    EXPECT_FALSE(kept.ok) << path;
    EXPECT_NE(kept.message.find(reason), std::string::npos) << kept.message;
    EXPECT_NE(kept.message.find(path), std::string::npos) << kept.message;
    history_outcome read = history_for_each_run(path, [](const run_record&) { ADD_FAILURE() << "a run read"; });
    EXPECT_FALSE(read.ok) << path;
    EXPECT_TRUE(contents(path) == before) << reason << ": the file was changed";
}

TEST(HistoryFailure, FilesThatAreNoHistoryOfOursAreLeftAsTheyAre) {
    temporary_folder folder("history-failure");
    std::string text = folder / "notes.txt";
    write_file(text, std::string(8192, 'x') + "\nnot a database\n");
    expect_refused(text, "not a database");

    std::string other = folder / "other.sqlite3";
    make_database(other, "CREATE TABLE addresses (name TEXT); INSERT INTO addresses VALUES ('a');");
    expect_refused(other, "some other program");

    std::string newer = folder / "newer.sqlite3";
    ASSERT_TRUE(history_keep_run(newer, a_run("kept")).ok);
    make_database(newer, "PRAGMA user_version = 99");
    expect_refused(newer, "newer version");
}

TEST(HistoryFailure, ACorruptDatabaseIsNeverOverwritten) {
    temporary_folder folder("history-failure");
    std::string path = folder / "history.sqlite3";
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(history_keep_run(path, a_run("run" + std::to_string(i), 40)).ok);
    std::string bytes = contents(path);
    ASSERT_GT(bytes.size(), 8192u);
    // The first page's b-tree, past the 100-byte file header: the schema cannot be read.
    for (size_t i = 100; i < 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    write_file(path, bytes);
    expect_refused(path, "malformed");
}

TEST(HistoryFailure, ADatabaseLockedPastTheTimeoutIsSaidAndTheRunCanGoInLater) {
    temporary_folder folder("history-failure");
    std::string path = folder / "history.sqlite3";
    ASSERT_TRUE(history_keep_run(path, a_run("first")).ok);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    exec(other, "BEGIN EXCLUSIVE");
    history_outcome kept = history_keep_run(path, a_run("second"));
    EXPECT_FALSE(kept.ok);
    EXPECT_NE(kept.message.find("locked"), std::string::npos) << kept.message;
    exec(other, "COMMIT");
    sqlite3_close(other);
    EXPECT_TRUE(history_keep_run(path, a_run("second")).ok);
    EXPECT_EQ(run_count(path), 2u);
}

TEST(HistoryFailure, AReadOnlyDatabaseIsSaid) {
    temporary_folder folder("history-failure");
    std::string path = folder / "history.sqlite3";
    ASSERT_TRUE(history_keep_run(path, a_run("first")).ok);
    std::string before = contents(path);
    // As root the permission bits do not hold: the immutable attribute does.
    bool immutable = geteuid() == 0 && std::system(("chattr +i " + path + " 2>/dev/null").c_str()) == 0;
    if (geteuid() == 0 && !immutable) GTEST_SKIP() << "root, and chattr +i cannot be set here";
    if (!immutable) chmod(path.c_str(), 0444);
    history_outcome kept = history_keep_run(path, a_run("second"));
    if (immutable) std::system(("chattr -i " + path).c_str());
    EXPECT_FALSE(kept.ok);
    EXPECT_NE(kept.message.find(path), std::string::npos) << kept.message;
    EXPECT_TRUE(contents(path) == before) << "the file was changed";
    chmod(path.c_str(), 0644);
    EXPECT_EQ(run_count(path), 1u);
}

TEST(HistoryFailure, AFullDiskKeepsNoPartOfTheRun) {
    temporary_folder folder("history-failure");
    std::string path = folder / "history.sqlite3";
    ASSERT_TRUE(history_keep_run(path, a_run("first")).ok);
    // In a child of its own: the files may not grow past a kilobyte, as on a disk that is full.
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        history_outcome kept = history_keep_run(path, a_run("second", 200));
        std::string said = (kept.ok ? "ok:" : "failed:") + kept.message;
        ssize_t ignored = write(pipe_ends[1], said.data(), said.size());
        (void)ignored;
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(said.rfind("failed:history " + path, 0), 0u) << said;
    std::vector<std::string> ids;
    EXPECT_TRUE(history_for_each_run(path, [&](const run_record& r) { ids.push_back(r.id); }).ok);
    EXPECT_EQ(ids, std::vector<std::string>{"first"});
}

TEST(HistoryFailure, AnEmptyFileBecomesAHistory) {
    temporary_folder folder("history-failure");
    std::string path = folder / "empty.sqlite3";
    write_file(path, "");
    EXPECT_EQ(run_count(path), 0u);
    EXPECT_TRUE(history_keep_run(path, a_run("first")).ok);
    EXPECT_EQ(run_count(path), 1u);
}

}  // namespace
