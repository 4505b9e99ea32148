// The class server through HTTP, on SQLite and on a throw-away PostgreSQL alike: joins, runs sent
// twice, bad input refused with nothing stored, the teacher's page and export, removal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "class/class_database.h"
#include "class/class_secrets.h"
#include "class/class_store.h"
#include "tests/class/class_fixture.h"
#include "history/run_json.h"

namespace {

using json = nlohmann::json;

// One PostgreSQL for the whole test program, stopped at its end.
throwaway_postgresql& shared_postgresql() {
    // Built at the first call, so a run of the SQLite cases alone starts no PostgreSQL.
    static throwaway_postgresql postgresql;
    return postgresql;
}

// What a test needs to act as learner or teacher of a class. Tests also fill one by hand to try a
// wrong password or join code.
struct made_class {
    std::string name, join_code, password;
};

// Each test gets a fixture of its own, with a fresh database and a running server. The helpers act
// in two ways: join, send and export_csv go through HTTP, while add and stored_runs open their own
// connection to the same database, so a count does not rest on what the server says.
class ClassServer : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(secrets_ready());
        if (std::string(GetParam()) == "postgresql") {
            throwaway_postgresql& postgresql = shared_postgresql();
            // Skipping in SetUp also skips the test body, so the client left null here is never
            // used.
            if (!postgresql.running) GTEST_SKIP() << postgresql.why_not;
            // Each test on a clean database.
            auto db = open_sql_connection(postgresql.url());
            // The tables of the test before outlive it in the shared PostgreSQL, so they go before
            // the server starts on it.
            db->script("DROP TABLE IF EXISTS runs, learners, classes, class_schema CASCADE");
            database = postgresql.url();
        } else {
            // The folder belongs to this fixture, so the file is new for every test.
            database = folder / "class.sqlite3";
        }
        ASSERT_TRUE(server.start(database));
        // The port is known only once the server has started, hence the client is made last.
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port);
    }

    // Classes are made directly in the database. The schema is brought up to date first, since
    // add_class needs its tables.
    made_class add(const std::string& name) {
        auto db = open_sql_connection(database);
        bring_class_schema_up_to_date(*db);
        new_class made = add_class(*db, name);
        return {name, made.join_code, made.password};
    }

    // The token a join gives, "" when refused.
    std::string join(const made_class& c, const std::string& learner, int* status = nullptr) {
        auto result = client->Post(("/join/" + c.join_code).c_str(), httplib::Params{{"learner", learner}});
        // A status of 0 means no HTTP answer came at all, which keeps a dead connection apart from
        // a refusal.
        if (status) *status = result ? result->status : 0;
        if (!result || result->status != 201) return "";
        return json::parse(result->body)["token"].get<std::string>();
    }

    // Gives the HTTP status, or 0 when no answer came: 201 for a run stored now, 200 for one
    // already there.
    int send(const std::string& token, const std::string& body) {
        auto result = client->Post("/runs", httplib::Headers{{"Authorization", "Bearer " + token}}, body,
                                   "application/json");
        return result ? result->status : 0;
    }

    std::string export_csv(const made_class& c) {
        // One client serves all the helpers, so the teacher's credentials are set for this request
        // alone and blanked before the next one.
        client->set_basic_auth(c.name.c_str(), c.password.c_str());
        auto result = client->Get("/teacher/export.csv");
        client->set_basic_auth("", "");
        // No answer and any status but 200 both read as "refused", which can't be mistaken for a
        // CSV, whose first line is the header.
        return result && result->status == 200 ? result->body : "refused";
    }

    // Counts the runs of all classes together, so a test with two classes must include the other
    // one's runs.
    long long stored_runs() {
        auto db = open_sql_connection(database);
        return std::stoll(db->query("SELECT count(*) FROM runs")[0][0]);
    }

    // Members are destroyed in reverse order: client, server, then folder. Declared first, the
    // folder outlives the server that uses the SQLite file in it.
    temporary_folder folder{"rudatype-class"};
    std::string database;
    class_server server;
    std::unique_ptr<httplib::Client> client;
};

TEST_P(ClassServer, ARunSentTwiceIsKeptOnceAndExportedAsRirekiWritesIt) {
    made_class c = add("4年2組");
    std::string token = join(c, "hana");
    ASSERT_EQ(token.size(), 64u);
    std::string body = run_to_json(sample_run(1));
    EXPECT_EQ(send(token, body), 201);
    // The same body with the same token is a resend, not an error: the learner's program gets a
    // success either way and the run is stored once.
    EXPECT_EQ(send(token, body), 200);
    EXPECT_EQ(stored_runs(), 1);
    // The export has one line per character of a run, so this single run gives two, with its
    // seconds and keys repeated on both. The start is written in the learner's local time with its
    // offset.
    EXPECT_EQ(export_csv(c),
              "started,program,lesson,layout,character,asked,right,right_ms,seconds,keys,learner\n"
              "2026-01-05T17:00:01+09:00,ruda,-2 a,JIS,カ,12,10,8300,61.5,120,hana\n"
              "2026-01-05T17:00:01+09:00,ruda,-2 a,JIS,■,3,3,900,61.5,120,hana\n");
}

TEST_P(ClassServer, BadInputIsRefusedWithAClearStatusAndNothingStored) {
    made_class c = add("1組");
    made_class other = add("2組");
    std::string token = join(c, "ken");
    std::string stranger = join(other, "mio");
    ASSERT_FALSE(token.empty());
    // This run is the only one stored before the bad input, which is why the count after the cases
    // is 1 and not 0.
    ASSERT_EQ(send(stranger, run_to_json(sample_run(7))), 201);  // another class's run of id 7

    std::string good = run_to_json(sample_run(1));
    std::string huge(run_json_max_bytes + 10, ' ');
    std::string cp932_lesson = good;
    // Both texts are 4 bytes, so only the encoding changes. 0x83 can't begin a UTF-8 character.
    cp932_lesson.replace(cp932_lesson.find("-2 a"), 4, "\x83\x4a\x83\x4c");  // カキ in code page 932
    std::string right_above_asked = good;
    // The text replaced is 10 bytes long. The JSON stays well formed; what is wrong is 99 right
    // answers out of 12 asked.
    right_above_asked.replace(right_above_asked.find("\"right\":10"), 10, "\"right\":99");
    std::string bad_utf8 = good;
    // 0xC3 opens a two-byte character, and 0x28 is no continuation byte.
    bad_utf8.replace(bad_utf8.find("-2 a"), 4, "\xc3\x28");
    struct case_ {
        const char* what;
        std::string token, body;
        int status;
    } cases[] = {
        {"junk", token, "junk", 400},
        {"empty", token, "", 400},
        {"a huge body", token, huge, 413},
        {"no token", "", good, 401},
        {"a wrong token", std::string(64, 'a'), good, 401},
        {"a token of another form", "x' OR '1'='1", good, 401},
        {"the lesson in code page 932", token, cp932_lesson, 400},
        {"invalid UTF-8", token, bad_utf8, 400},
        {"another class's run id", token, run_to_json(sample_run(7)), 409},
        {"right above asked", token, right_above_asked, 400},
        {"nesting", token, std::string(5000, '[') + std::string(5000, ']'), 400},
    };
    for (const case_& k : cases) EXPECT_EQ(send(k.token, k.body), k.status) << k.what;
    EXPECT_EQ(stored_runs(), 1);

    int status = 0;
    // The name ken was taken in this class by the first join above.
    EXPECT_EQ(join(c, "ken", &status), "");
    EXPECT_EQ(status, 409) << "a name taken";
    EXPECT_EQ(join(c, "", &status), "");
    EXPECT_EQ(status, 400) << "an empty name";
    EXPECT_EQ(join(c, "\xff\xfe", &status), "");
    EXPECT_EQ(status, 400) << "a name not UTF-8";
    EXPECT_EQ(join({"x", "ZZZZZZZZ", ""}, "ann", &status), "");
    EXPECT_EQ(status, 404) << "a join code of no class";
    // SQL in a name is a name like any other.
    std::string tricky = join(c, "Robert'); DROP TABLE runs;--");
    EXPECT_FALSE(tricky.empty());
    EXPECT_EQ(send(tricky, run_to_json(sample_run(2))), 201);
    // The second run is counted, so the table named in the nickname is still there.
    EXPECT_EQ(stored_runs(), 2);
}

TEST_P(ClassServer, TheTeacherSeesTheirClassAloneAndRemovesALearnerWithTheirRuns) {
    made_class c = add("3組");
    made_class other = add("4組");
    std::string token = join(c, "sora");
    ASSERT_EQ(send(token, run_to_json(sample_run(1))), 201);
    ASSERT_EQ(send(join(other, "riku"), run_to_json(sample_run(2))), 201);

    EXPECT_EQ(export_csv({c.name, "", "wrong password"}), "refused");
    // The password is a real one, but of another class: it opens no class except its own.
    EXPECT_EQ(export_csv({other.name, "", c.password}), "refused");
    auto login = client->Post("/teacher/login", httplib::Params{{"class", c.name}, {"password", c.password}});
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 303);
    std::string set_cookie = login->get_header_value("Set-Cookie");
    EXPECT_NE(set_cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(set_cookie.find("SameSite=Strict"), std::string::npos);
    // A Cookie header carries just the name and value; what follows the first semicolon is
    // attributes meant for the browser.
    httplib::Headers session{{"Cookie", set_cookie.substr(0, set_cookie.find(';'))}};

    auto summary = client->Get("/teacher/summary.json", session);
    ASSERT_TRUE(summary && summary->status == 200);
    json learners = json::parse(summary->body);
    ASSERT_EQ(learners.size(), 1u);
    EXPECT_EQ(learners[0]["nickname"], "sora");
    // The sample run has 10 right of 12 and 3 right of 3, so 13 of 15. Speed is right answers a
    // minute: 13 * 60 / 61.5, about 12.7.
    EXPECT_NEAR(learners[0]["accuracy"].get<double>(), 13.0 / 15, 1e-9);
    EXPECT_NEAR(learners[0]["speed"].get<double>(), 13 * 60 / 61.5, 1e-9);
    // The client keeps no cookies of its own, so without the session headers the same request is
    // refused.
    EXPECT_EQ(client->Get("/teacher/summary.json")->status, 401);

    std::string id = learners[0]["id"];
    auto removed = client->Post("/teacher/remove", session, "id=" + id, "application/x-www-form-urlencoded");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, 200);
    EXPECT_EQ(stored_runs(), 1) << "the other class's run stays";
    EXPECT_EQ(send(token, run_to_json(sample_run(3))), 401) << "a removed learner's token opens nothing";
}

TEST_P(ClassServer, JoinsAndLoginsAreLimitedPerAddress) {
    made_class c = add("6組");
    int status = 0;
    // Twenty joins from one address pass, and the twenty-first is answered 429.
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(join(c, "learner " + std::to_string(i), &status).empty()) << i;
    EXPECT_EQ(join(c, "one too many", &status), "");
    EXPECT_EQ(status, 429);
    // Behind a proxy on this machine, each learner's own address counts.
    client->set_default_headers({{"X-Forwarded-For", "192.0.2.7"}});
    EXPECT_FALSE(join(c, "from elsewhere").empty());
    // Without the header the logins below count for the loopback address again. Its joins are used
    // up, yet ten logins still get through, so the two are counted apart.
    client->set_default_headers({});
    int refused = 0;
    for (int i = 0; i < 12; ++i) {
        auto login = client->Post("/teacher/login", httplib::Params{{"class", c.name}, {"password", "wrong"}});
        refused += login && login->status == 429;
    }
    // Twelve wrong logins, of which ten are judged and the last two answered 429.
    EXPECT_EQ(refused, 2);
}

// The database restarted while runs arrive: the server answers 503 meanwhile and reconnects;
// every run sent until it was answered for is there, once.
TEST_P(ClassServer, ADatabaseRestartedUnderLoadLosesAndDoublesNothing) {
    if (std::string(GetParam()) != "postgresql") GTEST_SKIP() << "a restart is PostgreSQL's";
    made_class c = add("7組");
    std::string token = join(c, "yui");
    constexpr int runs = 60;
    std::thread restarter;
    int unavailable = 0;
    for (int n = 0; n < runs; ++n) {
        // The restart runs on its own thread from run 20 on, so that sending goes on while the
        // database is down.
        if (n == runs / 3) restarter = std::thread([] { shared_postgresql().restart(); });
        int status = 0;
        // A 503 is tried again after 50 ms, up to 100 times, about 5 seconds in all. Ending on 200
        // is as good as 201: an earlier attempt may have been stored though its answer was a
        // failure.
        for (int attempt = 0; attempt < 100 && status != 201 && status != 200; ++attempt) {
            // Each attempt sends the same run n again, which lets the server recognise a repeat.
            status = send(token, run_to_json(sample_run(n)));
            if (status == 503) {
                ++unavailable;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        ASSERT_TRUE(status == 201 || status == 200) << "run " << n << ": " << status;
    }
    // The restart must be over before the count, which opens a new connection and does not retry.
    restarter.join();
    EXPECT_EQ(stored_runs(), runs);
    // The number depends on timing, so it is printed and not tested.
    std::printf("%d answers of 503 while PostgreSQL restarted\n", unavailable);
}

// Runs each TEST_P above twice; SetUp picks the database by this word.
INSTANTIATE_TEST_SUITE_P(Databases, ClassServer, testing::Values("sqlite", "postgresql"));

}  // namespace
