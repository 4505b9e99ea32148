// The class server under load, on PostgreSQL and on SQLite: 1,000 simulated learners sending runs,
// the runs stored per second and the p99 of their answers, beside PostgreSQL's own insert rate
// for rows of the same size (pgbench, a custom script) in the same run; the teacher's class
// figures for 40 learners x 1,000 runs beside a bare request; the server's peak memory.
// Everything on loopback and in temporary folders; every loop ends by itself.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "class/class_database.h"
#include "class/class_secrets.h"
#include "class/class_store.h"
#include "history/run_json.h"
#include "tests/class/class_fixture.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Must not be smaller than sending_connections: thread t in load starts at token t without a range
// check.
constexpr int simulated_learners = 1000;
// Also pgbench's client count, and load_time its duration, so the two insert rates are taken at
// the same concurrency and for the same time.
constexpr int sending_connections = 32;
constexpr std::chrono::seconds load_time{5};
// This and page_runs_each are written out as "40 learners x 1,000 runs" and "40,000 runs" in the
// text class_page prints; change them together.
constexpr int page_learners = 40;
constexpr int page_runs_each = 1000;
constexpr int page_requests = 20;
constexpr int pgbench_port = 54331;

// Returns what the command wrote to standard output, or an empty string if it could not be
// started. The exit status is dropped, so a caller learns of a failure only from the text.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// A run of a typical drill: 40 characters, a few typed instead; the runs of the last 14 days.
run_record bench_run(uint64_t n) {
    // 32 hex digits and the terminating zero. The padding keeps every id the same length: n = 255
    // gives thirty zeros and "ff".
    char id[33];
    std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(n));
    // Start times step back one minute per n and wrap after 20,000 minutes, just under 14 days: n
    // = 1440 started a day ago, n = 20000 starts now again.
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    run_record run{id, now - static_cast<int64_t>(n % 20000) * 60, 540, "ruda", "-2 a", run_layout::jis, 61.5, 240, {}};
    // The characters '!' to 'H', each asked 6 times and right 5 times, with one 'x' typed instead.
    // 40 x 6 gives the 240 keys above, and 40 x 5 the 200 right answers that class_page inserts.
    for (int c = 0; c < 40; ++c)
        run.characters.push_back({std::string(1, static_cast<char>('!' + c)), 6, 5, 4100, {{"x", 1}}});
    return run;
}

// The peak resident memory of a process so far, in kB (VmHWM).
long peak_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    // Also the result when the process is gone, so ask while it still runs.
    return 0;
}

struct load_result {
    double runs_per_second = 0, p50_ms = 0, p99_ms = 0;
    long failures = 0;
};

// Each connection sends runs for its share of the learners, one after another, for load_time.
load_result load(int port, const std::vector<std::string>& tokens) {
    // One list per thread, so that latencies are added without a lock; only the failure count and
    // the next id are shared, and those are atomic.
    std::vector<std::vector<double>> latencies(sending_connections);
    std::atomic<long> failures{0};
    std::atomic<uint64_t> next_id{1};
    // One deadline for all threads. It is checked before each request, so one already under way is
    // finished and counted.
    auto end = clock_type::now() + load_time;
    std::vector<std::thread> threads;
    for (int t = 0; t < sending_connections; ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Steps of 32 through the tokens: thread 0 takes learners 0, 32, ... 992, then 24.
            // With 1,000 tokens a thread is back at its first learner after 125 requests.
            size_t learner = static_cast<size_t>(t);
            while (clock_type::now() < end) {
                // The body and headers are built before the clock starts, so a latency covers the
                // request alone.
                std::string body = run_to_json(bench_run(next_id++));
                httplib::Headers headers{{"Authorization", "Bearer " + tokens[learner]}};
                auto start = clock_type::now();
                auto result = client.Post("/runs", headers, body, "application/json");
                double ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
                // No answer at all and any status but 201 count as failures, and their times stay
                // out of the percentiles.
                if (result && result->status == 201) latencies[t].push_back(ms);
                else ++failures;
                learner = (learner + sending_connections) % tokens.size();
            }
        });
    for (auto& thread : threads) thread.join();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    load_result r;
    r.failures = failures;
    // With no run stored there is nothing to index below; the rates stay 0 and the failures are
    // still reported.
    if (all.empty()) return r;
    r.runs_per_second = static_cast<double>(all.size()) / std::chrono::duration<double>(load_time).count();
    r.p50_ms = all[all.size() / 2];
    // The division rounds down, so the index stays inside the list: 250 latencies give index 247,
    // a single one gives 0.
    r.p99_ms = all[all.size() * 99 / 100];
    return r;
}

// Learners made directly in the database: the server's join limit is for people, not for this.
std::vector<std::string> make_learners(sql_connection& db, const std::string& code, int count, const char* prefix) {
    std::vector<std::string> tokens;
    for (int i = 0; i < count; ++i) tokens.push_back(join_class(db, code, prefix + std::to_string(i)).token);
    return tokens;
}

// times must be at least 1. An even count takes the upper of the two middle values: 20 calls give
// the 11th smallest.
double median_ms(const std::function<void()>& f, int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        auto start = clock_type::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The class figures for 40 learners x 1,000 runs, beside a bare request to the same server.
void class_page(const std::string& database, class_server& server) {
    auto db = open_sql_connection(database);
    new_class made = add_class(*db, "page class");
    auto tokens = make_learners(*db, made.join_code, page_learners, "page-");
    // Far above the ids that load counts up from 1 in the same database, so the two sets of runs
    // cannot collide.
    uint64_t id = uint64_t{1} << 60;
    // One transaction for all 40,000 rows, so that filling the class costs one commit and not one
    // per run.
    db->transaction([&] {
        for (int l = 0; l < page_learners; ++l) {
            learner_identity who;
            learner_of_token(*db, tokens[static_cast<size_t>(l)], &who);
            for (int r = 0; r < page_runs_each; ++r) {
                run_record run = bench_run(id++);
                // The figures given as text repeat those of bench_run and have to change with it.
                db->query("INSERT INTO runs (id, learner, started_utc, seconds, keys, asked, right_total, record, "
                          "received_utc) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                          {run.id, who.id, std::to_string(run.started_utc), "61.5", "240", "240", "200",
                           run_to_json(run), "0"});
            }
        }
    });
    httplib::Client client("127.0.0.1", server.port);
    client.set_keep_alive(true);
    client.set_basic_auth("page class", made.password.c_str());
    auto login = client.Post("/teacher/login", httplib::Params{{"class", "page class"}, {"password", made.password}});
    std::string cookie = login ? login->get_header_value("Set-Cookie") : "";
    // Only the name=value part goes back to the server: "a=b; Path=/" becomes "a=b". Without a
    // semicolon the whole value is kept.
    httplib::Headers session{{"Cookie", cookie.substr(0, cookie.find(';'))}};
    // The page and its figures together make one sample.
    double page = median_ms([&] { client.Get("/teacher", session); client.Get("/teacher/summary.json", session); },
                            page_requests);
    double bare = median_ms([&] { client.Get("/join/ZZZZZZZZ"); }, page_requests);
    double keys = median_ms([&] { client.Get("/teacher/keys.json", session); }, 3);
    size_t csv_bytes = 0;
    double csv = median_ms([&] { csv_bytes = client.Get("/teacher/export.csv", session)->body.size(); }, 1);
    std::printf("  teacher's class page (page + figures), 40 learners x 1,000 runs: %.1f ms median"
                " (a bare request: %.2f ms); weak keys from the latest 2,000 runs: %.0f ms;"
                " CSV export of the 40,000 runs: %.0f ms, %.1f MB\n",
                page, bare, keys, csv, static_cast<double>(csv_bytes) / 1e6);
}

// Brings the schema up to date, starts the server on the database, then measures the load before
// the class page, so the page's requests meet a database that already holds the load's runs. A
// server that does not start is reported and skipped, and main goes on.
void bench_database(const char* name, const std::string& database) {
    {
        // The inner block ends this connection before the server starts.
        auto db = open_sql_connection(database);
        bring_class_schema_up_to_date(*db);
    }
    class_server server;
    if (!server.start(database)) {
        std::printf("%s: the server did not start\n", name);
        return;
    }
    auto db = open_sql_connection(database);
    new_class made = add_class(*db, "load class");
    auto tokens = make_learners(*db, made.join_code, simulated_learners, "learner-");
    load_result r = load(server.port, tokens);
    std::printf("%s:\n  %d simulated learners over %d connections: %.0f runs stored/s, p50 %.2f ms, p99 %.2f ms"
                " (%ld failed)\n",
                name, simulated_learners, sending_connections, r.runs_per_second, r.p50_ms, r.p99_ms, r.failures);
    class_page(database, server);
    // Read last, so that the peak covers both the load and the class page.
    std::printf("  server peak RSS: %.1f MB\n", static_cast<double>(peak_kb(server.pid)) / 1024);
}

// PostgreSQL's own rate for rows of the same size, from pgbench with a script of one insert.
void pgbench_anchor(const throwaway_postgresql& pg) {
    // The length of a real run's JSON, which repeat() below gives to the record column.
    size_t record_bytes = run_to_json(bench_run(1)).size();
    std::string script = pg.folder / "insert.sql";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before pgbench reads it.
    std::ofstream(script) << "INSERT INTO bench_rows VALUES (md5(random()::text) || md5(random()::text), 'learner', "
                             "1767600000, 61.5, 240, 240, 200, repeat('x', "
                          << record_bytes << "), 0);\n";
    shell("chmod a+r " + script);
    // libpq takes a host that begins with a slash as the folder of a Unix socket; the port is part
    // of the socket's name.
    std::string connect = " -h " + pg.folder.path + " -p " + std::to_string(pgbench_port) + " -U rudatype ";
    shell(pg.bin + "/psql -q" + connect +
          "-c \"CREATE TABLE bench_rows (id TEXT PRIMARY KEY, learner TEXT, started_utc BIGINT, seconds DOUBLE "
          "PRECISION, keys BIGINT, asked BIGINT, right_total BIGINT, record TEXT, received_utc BIGINT)\" postgres "
          ">/dev/null 2>&1");
    // -n skips the vacuum of pgbench's standard tables, which are not created here. Error output
    // is joined in, as only the text is looked at.
    std::string out = output_of(pg.bin + "/pgbench -n" + connect + "-c " + std::to_string(sending_connections) +
                                " -j 4 -T " + std::to_string(load_time.count()) + " -f " + script + " postgres 2>&1");
    // The number starts 6 characters on and ends at the next blank: "tps = 812.5 (" gives "812.5".
    // Without a match "?" is printed.
    size_t at = out.find("tps = ");
    std::printf("  anchor, pgbench (%d clients, one INSERT of a %zu-byte row a transaction): %s rows/s\n",
                sending_connections, record_bytes,
                at == std::string::npos ? "?" : out.substr(at + 6, out.find(' ', at + 6) - at - 6).c_str());
}

}  // namespace

// PostgreSQL is optional: when it is not running, the reason is printed and SQLite is still
// measured.
int main() {
    if (!secrets_ready()) return 1;
    try {
        throwaway_postgresql pg(pgbench_port);
        if (pg.running) {
            bench_database("PostgreSQL", pg.url());
            pgbench_anchor(pg);
        } else {
            std::printf("PostgreSQL: skipped, %s\n", pg.why_not.c_str());
        }
        char pattern[] = "/tmp/rudatype-class-bench-sqlite-XXXXXX";
        std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
        bench_database("SQLite", folder + "/class.sqlite3");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    } catch (const std::exception& e) {
        // An exception thrown while PostgreSQL is measured also ends up here, so SQLite is then
        // not measured; figures already printed stay.
        std::printf("class benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
