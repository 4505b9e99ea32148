// The learner's side: runs kept in the history go to the class, a server killed in the middle of
// a burst loses none and keeps none twice, a server that is down costs the drill a bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "class/class_client.h"
#include "class/class_database.h"
#include "class/class_secrets.h"
#include "class/class_store.h"
#include "tests/class/class_fixture.h"
#include "history/history_class.h"
#include "history/history_db.h"

namespace {

class ClassClient : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(secrets_ready());
        auto db = open_sql_connection(database);
        bring_class_schema_up_to_date(*db);
        made = add_class(*db, "5組");
        ASSERT_TRUE(server.start(database));
        link = "http://127.0.0.1:" + std::to_string(server.port) + "/join/" + made.join_code;
    }

    void keep_runs(int from, int count) {
        for (int n = from; n < from + count; ++n) ASSERT_TRUE(history_keep_run(history, sample_run(n)).ok);
    }

    std::vector<std::string> server_ids() {
        std::vector<std::string> ids;
        auto db = open_sql_connection(database);
        for (const auto& row : db->query("SELECT id FROM runs ORDER BY id")) ids.push_back(row[0]);
        return ids;
    }

    temporary_folder folder{"rudatype-class-client"};
    std::string database = folder / "class.sqlite3";
    std::string history = folder / "history.sqlite3";
    new_class made;
    class_server server;
    std::string link;
};

TEST_F(ClassClient, RunsGoOnceAndASecondCallSendsNothing) {
    keep_runs(0, 3);
    class_send_outcome first = send_runs_to_class(history, link, "hana", 10000);
    EXPECT_EQ(first.sent, 3) << first.message;
    EXPECT_EQ(first.waiting, 0);
    EXPECT_EQ(first.message, "");
    keep_runs(3, 1);
    EXPECT_EQ(send_runs_to_class(history, link, "hana", 10000).sent, 1);
    EXPECT_EQ(send_runs_to_class(history, link, "hana", 10000).sent, 0);
    EXPECT_EQ(server_ids().size(), 4u);
}

// The join's form is escaped by the sender itself: the marks a form gives a meaning to and UTF-8
// names arrive as they were typed.
TEST_F(ClassClient, ANameWithTheFormsOwnMarksJoinsAsItIs) {
    const std::string names[] = {"さくら", "a&b=c", "1+1 %41", "o'neil (2)"};
    int n = 0;
    for (const std::string& name : names) {
        std::string own_history = folder / ("history-" + std::to_string(n) + ".sqlite3");
        ASSERT_TRUE(history_keep_run(own_history, sample_run(n++)).ok);
        class_send_outcome outcome = send_runs_to_class(own_history, link, name, 10000);
        EXPECT_EQ(outcome.sent, 1) << name << ": " << outcome.message;
    }
    std::set<std::string> joined;
    auto db = open_sql_connection(database);
    for (const auto& row : db->query("SELECT nickname FROM learners")) joined.insert(row[0]);
    EXPECT_EQ(joined, std::set<std::string>(std::begin(names), std::end(names)));
}

TEST_F(ClassClient, AServerDownCostsABoundedTimeAndTheRunsWait) {
    keep_runs(0, 2);
    server.kill_now();
    auto start = std::chrono::steady_clock::now();
    class_send_outcome outcome = send_runs_to_class(history, link, "hana", 500);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_EQ(outcome.sent, 0);
    EXPECT_NE(outcome.message.find("runs are kept here"), std::string::npos) << outcome.message;
    ASSERT_TRUE(server.start(database, server.port));
    EXPECT_EQ(send_runs_to_class(history, link, "hana", 10000).sent, 2);
}

// A day offline: a run every half hour, each drill's send refused by a server that is down; the
// next start, with the server back, sends the day's runs in the order they started, though they
// were kept (and their ids run) in other orders.
TEST_F(ClassClient, ADayOfflineArrivesInOrderAtTheNextStart) {
    constexpr int runs = 48;
    constexpr int64_t half_hour = 1800;
    server.kill_now();
    std::vector<std::string> started_order;
    for (int i = 0; i < runs; ++i) {
        // Kept out of order, the ids against the start order.
        int slot = (i * 7) % runs;
        run_record run = sample_run(runs - slot);
        run.started_utc = 1767600000 + slot * half_hour;
        ASSERT_TRUE(history_keep_run(history, run).ok);
        EXPECT_EQ(send_runs_to_class(history, link, "hana", 300).sent, 0);
    }
    for (int slot = 0; slot < runs; ++slot) started_order.push_back(sample_run(runs - slot).id);

    ASSERT_TRUE(server.start(database, server.port));
    start_sending_from_start(history, link, "hana", 10000);
    class_send_outcome outcome = finish_sending_from_start();
    EXPECT_EQ(outcome.sent, runs) << outcome.message;
    EXPECT_EQ(outcome.waiting, 0);
    std::vector<std::string> arrived;
    auto db = open_sql_connection(database);
    for (const auto& row : db->query("SELECT id FROM runs ORDER BY rowid")) arrived.push_back(row[0]);
    EXPECT_EQ(arrived, started_order);
}

// SIGKILL in the middle of a burst: every run the server answered for is stored, and after the
// restart the rest arrive; each is there once.
TEST_F(ClassClient, AServerKilledDuringABurstLosesNothingAndDoublesNothing) {
    constexpr int runs = 400;
    keep_runs(0, runs);
    // Killed once a quarter is stored, while sends go on.
    std::thread killer([&] {
        for (int wait = 0; wait < 1000 && server_ids().size() < runs / 4; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.kill_now();
    });
    class_send_outcome during;
    for (int call = 0; call < runs && during.message.empty(); ++call)
        during = send_runs_to_class(history, link, "hana", 10000);
    killer.join();
    std::vector<std::string> stored = server_ids();
    std::set<std::string> stored_set(stored.begin(), stored.end());
    std::vector<run_record> unsent;
    ASSERT_TRUE(history_unsent_runs(history, link, runs, &unsent).ok);
    std::set<std::string> unanswered;
    for (const run_record& r : unsent) unanswered.insert(r.id);
    size_t answered = 0;
    for (int n = 0; n < runs; ++n) {
        std::string id = sample_run(n).id;
        if (unanswered.count(id)) continue;
        ++answered;
        EXPECT_TRUE(stored_set.count(id)) << "run " << n << " was answered for but is not stored";
    }
    // One send at a time: at most the one in flight was stored without its answer arriving.
    EXPECT_LE(stored.size(), answered + 1);
    std::printf("killed with %d of %d runs waiting, %zu stored\n", during.waiting, runs, stored.size());

    ASSERT_TRUE(server.start(database, server.port));
    for (int call = 0; call < runs; ++call)
        if (send_runs_to_class(history, link, "hana", 10000).waiting == 0) break;
    stored = server_ids();
    EXPECT_EQ(stored.size(), static_cast<size_t>(runs));
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), stored.size());
}

}  // namespace
