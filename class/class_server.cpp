// The routes of the class server. A run is answered only once its transaction is committed; a
// database that fails is answered 503, so that the learner's program keeps the run for later.
#include "class/class_server.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "class/class_csv.h"
#include "class/class_figures.h"
#include "class/class_keyboard.h"
#include "class/class_limits.h"
#include "class/class_request.h"
#include "class/class_store.h"
#include "class/class_teacher_page.h"
#include "history/run_json.h"
#include "rireki/figures.h"

namespace {

using json = nlohmann::json;

constexpr int postgresql_connections = 8;
// More threads than database connections: with PostgreSQL, requests beyond the eighth that need
// the database wait in connection_pool::take.
constexpr int server_threads = 32;
constexpr int joins_per_minute = 20;
constexpr int logins_per_minute = 10;
// The keys the class gets wrong most, from its latest runs: bounded time and memory however long
// the class has practised.
constexpr int64_t weak_keys_runs = 2000;
constexpr size_t weak_keys_shown = 10;
// Without a minimum, a character asked once and missed would have accuracy 0 and head the list.
constexpr int64_t weak_keys_min_asked = 5;
// Login, logout and teacher_class must all use this one name.
constexpr char session_cookie[] = "rudatype_teacher";
// The days of a learner's minutes chart, as rireki's summary shows them.
constexpr int chart_days = 14;
constexpr int64_t seconds_per_day = 86400;

// The connections to the database, each used by one request at a time. SQLite takes one writer
// at a time anyway, so it gets one connection; PostgreSQL several.
class connection_pool {
public:
    connection_pool(std::string url, int size) : url_(std::move(url)), size_(size) {}

    // Lends a connection to f for the length of the call and returns what f returns. f must not
    // call with again: when the pool has one connection, the inner call would wait for the one its
    // own thread holds.
    template <typename F>
    auto with(F&& f) {
        std::unique_ptr<sql_connection> c = take();
        // Gives the connection back when the scope ends, also when f throws. It is declared after
        // c and so destroyed before it, while c still holds the connection.
        struct giver {
            connection_pool* pool;
            std::unique_ptr<sql_connection>* c;
            ~giver() { pool->give(std::move(*c)); }
        } back{this, &c};
        return f(*c);
    }

private:
    std::unique_ptr<sql_connection> take() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits until a connection is idle or there is room to open another.
        ready_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        // The place is taken before the lock is released, so that other threads cannot open more
        // than size_ connections meanwhile. Opening happens outside the lock, and threads
        // returning connections need not wait for it.
        ++made_;
        lock.unlock();
        try {
            return open_sql_connection(url_);
        } catch (...) {
            // The place is given up again and a waiting thread woken; otherwise each failed
            // opening would shrink the pool until requests waited forever.
            std::lock_guard<std::mutex> again(mutex_);
            --made_;
            ready_.notify_one();
            throw;
        }
    }
    void give(std::unique_ptr<sql_connection> c) {
        std::lock_guard<std::mutex> lock(mutex_);
        // An empty pointer frees its place instead of going among the idle ones, where a later
        // request would dereference it.
        if (c) idle_.push_back(std::move(c));
        else --made_;
        ready_.notify_one();
    }

    std::string url_;
    int size_;
    int made_ = 0;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<sql_connection>> idle_;
};

// Shared by the handlers on all server threads. The pool, the limits and the sessions each take
// their own lock, so handlers need none.
struct server_state {
    explicit server_state(const std::string& url, int connections) : pool(url, connections) {}
    connection_pool pool;
    rate_limit joins{joins_per_minute, std::chrono::seconds(60)};
    rate_limit logins{logins_per_minute, std::chrono::seconds(60)};
    teacher_sessions sessions;
};

// The address a request comes from, for the rate limits: behind a reverse proxy on this machine,
// the one the proxy names last in X-Forwarded-For.
std::string client_address(const httplib::Request& req) {
    constexpr size_t max_address = 64;
    bool from_loopback = req.remote_addr == "127.0.0.1" || req.remote_addr == "::1";
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    // The header counts only when the connection comes from this machine, since a client elsewhere
    // can write anything into it.
    if (!from_loopback || forwarded.empty()) return req.remote_addr;
    // Entries before the last comma may come from the client itself: "a, b" gives "b".
    size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    size_t first = last.find_first_not_of(' ');
    last = first == std::string::npos ? "" : last.substr(first);
    // The result becomes a key in the rate limits' maps, so an overlong entry is replaced by the
    // address of the connection.
    return last.empty() || last.size() > max_address ? req.remote_addr : last;
}

// message must be valid UTF-8: this dump throws on other bytes, while answer_json replaces them. A
// learner's name passes valid_name before it is put into a message.
void answer(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(json{{"error", message}}.dump(), "application/json");
}

void answer_json(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

// The value of one cookie of the request; "" when absent.
std::string cookie(const httplib::Request& req, const std::string& name) {
    std::string header = req.get_header_value("Cookie");
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(at, end - at);
        size_t first = pair.find_first_not_of(' ');
        if (first != std::string::npos) pair = pair.substr(first);
        // Comparing with the = included keeps a longer cookie name with the same beginning from
        // matching. With "a=1; b=2", the name b gives "2".
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

// The class a teacher's request opens: by the session cookie, or for a script by HTTP Basic.
std::string teacher_class(server_state& state, const httplib::Request& req, bool basic_allowed) {
    std::string from_cookie = state.sessions.class_of(cookie(req, session_cookie));
    // The cookie goes first, so a request with a live session costs no password check and does not
    // count as a login.
    if (!from_cookie.empty() || !basic_allowed) return from_cookie;
    std::string name, password;
    if (!basic_credentials(req.get_header_value("Authorization"), &name, &password)) return "";
    // Shares its count with the login form, so that Basic is no way round the limit. Right
    // passwords count too, which holds a script to ten such requests a minute from one address;
    // beyond that it gets the same empty result as a wrong password.
    if (!state.logins.allow(client_address(req))) return "";
    bool matches = state.pool.with([&](sql_connection& db) { return teacher_password_matches(db, name, password); });
    return matches ? name : "";
}

// Runs a handler, answering a database that fails with 503 instead of ending the connection.
template <typename F>
httplib::Server::Handler guarded(F f) {
    // f is copied into the handler, which outlives this call. It catches only what is thrown while
    // the handler runs; a content provider runs after that and has to catch for itself, as in
    // export_csv.
    return [f](const httplib::Request& req, httplib::Response& res) {
        try {
            f(req, res);
        } catch (const sql_error& e) {
            std::fprintf(stderr, "rudatype-class: %s\n", e.what());
            // Replaces status and body, but headers set before the failure stay, such as
            // Cache-Control.
            answer(res, 503, "the class database is not available now; try again later");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "rudatype-class: %s\n", e.what());
            answer(res, 500, "the server failed");
        }
    };
}

void join(server_state& state, const httplib::Request& req, httplib::Response& res) {
    // Counted before the code is looked at, so that guessing codes uses up the limit as well.
    if (!state.joins.allow(client_address(req))) return answer(res, 429, "too many joins from here; wait a minute");
    std::string code = req.matches[1];
    std::map<std::string, std::string> fields;
    std::string why;
    if (!valid_join_code(code)) return answer(res, 404, "no such class");
    if (!form_fields(req.body, &fields) || !fields.count("learner"))
        return answer(res, 400, "a join gives the learner's name: learner=NAME");
    const std::string& nickname = fields["learner"];
    if (!valid_name(nickname, nickname_max_bytes, &why)) return answer(res, 400, "the learner's name must be " + why);
    // The code, the fields and the name are checked by now, so a malformed join takes no database
    // connection.
    learner_login login = state.pool.with([&](sql_connection& db) { return join_class(db, code, nickname); });
    // Compares with the exact wording join_class uses. If the two drift apart, a missing class is
    // answered as a taken name with 409.
    if (login.refusal == "no such class") return answer(res, 404, login.refusal);
    if (!login.refusal.empty()) return answer(res, 409, "the name " + nickname + " is taken in this class");
    answer_json(res, 201, {{"learner", login.learner}, {"token", login.token}});
}

void receive_run(server_state& state, const httplib::Request& req, httplib::Response& res) {
    std::string token, why;
    if (!bearer_token(req.get_header_value("Authorization"), &token))
        return answer(res, 401, "a run is sent with the learner's token (Authorization: Bearer)");
    run_record run;
    // Parsed before a connection is borrowed, so a large or broken body does not hold up the pool.
    if (!run_from_json(req.body, &run, &why)) return answer(res, 400, "not a run: " + why);
    state.pool.with([&](sql_connection& db) {
        learner_identity who;
        if (!learner_of_token(db, token, &who)) return answer(res, 401, "no learner has this token");
        // Takes the parsed run and also the body as it was sent.
        switch (store_run(db, who.id, run, req.body)) {
            case run_stored::added: return answer_json(res, 201, {{"id", run.id}, {"stored", "added"}});
            // A run sent again is a success, 200 instead of 201, so a program that missed the
            // first answer can simply repeat it.
            case run_stored::already_there: return answer_json(res, 200, {{"id", run.id}, {"stored", "already"}});
            case run_stored::someone_elses: return answer(res, 409, "a run of this id belongs to another learner");
        }
    });
}

void teacher_login(server_state& state, const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    // Comes before the password check, whose hash is slow and takes memory by design.
    if (!state.logins.allow(client_address(req))) {
        res.status = 429;
        return res.set_content(teacher_login_page("Too many tries from here; wait a minute."), "text/html");
    }
    std::map<std::string, std::string> fields;
    // count must come before fields[...], which would insert a missing field. The sizes are
    // bounded here, before the password reaches the hash.
    bool given = form_fields(req.body, &fields) && fields.count("class") && fields.count("password") &&
                 fields["class"].size() <= class_name_max_bytes && fields["password"].size() <= password_max_bytes;
    bool matches = given && state.pool.with([&](sql_connection& db) {
        return teacher_password_matches(db, fields["class"], fields["password"]);
    });
    // Missing fields, an unknown class and a wrong password get the same answer, so it does not
    // tell which classes exist.
    if (!matches) {
        res.status = 401;
        return res.set_content(teacher_login_page("That class and password do not match."), "text/html");
    }
    std::string token = state.sessions.open(fields["class"]);
    // Max-Age is 12 * 3600 = 43200 seconds and has to agree with teacher_sessions::lifetime. Path
    // limits the cookie to /teacher and what lies below, so a route that needs the session must
    // stay there.
    res.set_header("Set-Cookie", std::string(session_cookie) + "=" + token +
                                     "; Path=/teacher; HttpOnly; SameSite=Strict; Max-Age=43200");
    // 303 makes the browser fetch the page with GET, so reloading it does not send the password
    // again.
    res.set_redirect("/teacher", 303);
}

// The connection goes back to the pool before the JSON is built. A learner without runs gets speed
// and accuracy 0 from the guards in characters_per_minute and accuracy.
json summary_json(server_state& state, const std::string& class_name) {
    auto learners = state.pool.with([&](sql_connection& db) {
        return class_summary(db, class_name, static_cast<int64_t>(std::time(nullptr)));
    });
    json out = json::array();
    for (const learner_summary& l : learners)
        out.push_back({{"id", l.id},
                       {"nickname", l.nickname},
                       {"runs", l.runs},
                       {"runs_this_week", l.runs_this_week},
                       {"minutes_this_week", l.minutes_this_week},
                       {"minutes", l.minutes},
                       {"speed", characters_per_minute(l.right, l.seconds)},
                       {"accuracy", accuracy(l.right, l.asked)},
                       {"last_started_utc", l.last_started_utc}});
    return out;
}

// The mean time covers right answers only and is cut to whole milliseconds: 1000 ms over 3 right
// answers give 333. It is 0 when none was right, which avoids a division by zero.
json keys_json(const std::map<std::string, key_figure>& keys) {
    json out = json::array();
    for (const key_figure& k : weakest_keys(keys, weak_keys_shown, weak_keys_min_asked))
        out.push_back({{"character", k.character},
                       {"asked", k.asked},
                       {"accuracy", accuracy(k.right, k.asked)},
                       {"mean_ms", k.right ? k.right_ms / k.right : 0},
                       {"instead", k.most_typed_instead()}});
    return out;
}

// A day counted from 1970-01-01 as YYYY-MM-DD.
std::string date_of(int32_t day) {
    time_t at = static_cast<time_t>(int64_t{day} * seconds_per_day);
    struct tm t;
    // gmtime_r fills a struct of its own; gmtime's shared buffer could be overwritten by another
    // server thread.
    gmtime_r(&at, &t);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

json run_figures_json(const run_figures& r) {
    // Becomes JSON null, so whoever reads the summary must expect null for latest, fastest and
    // surest.
    if (!r.known) return nullptr;
    return {{"started", iso_8601_start(r.started_utc, r.utc_offset_minutes)},
            {"program", r.program},
            {"lesson", r.lesson},
            {"speed", per_minute(r.right, r.seconds)},
            {"keys_per_minute", per_minute(r.keys, r.seconds)},
            {"accuracy", share_right(r.right, r.asked)},
            {"asked", r.asked}};
}

// A learner's figures as rireki's summary shows them, by rireki's own code; today is the day of
// now in the time zone of the learner's latest run.
json rireki_summary_json(figures& f) {
    // Has to follow the last add_run and come before the figures below are read; it changes f.
    finish_figures(f);
    // The offset matters near midnight: at 20:00 UTC, a learner 540 minutes ahead is already at
    // 05:00 of the next day. Without a known run, UTC is used.
    int32_t today = local_day(static_cast<int64_t>(std::time(nullptr)), f.latest.known ? f.latest.utc_offset_minutes : 0);
    json days = json::array();
    // Counts down from 13 to 0, so the chart has 14 entries with the oldest first and today last,
    // days without practice included.
    for (int i = chart_days - 1; i >= 0; --i)
        days.push_back({{"day", date_of(today - i)}, {"minutes", seconds_on(f, today - i) / 60}});
    return {{"runs", f.runs},
            {"days_practised", f.practised.size()},
            {"minutes", f.seconds / 60},
            {"current_streak", current_streak(f, today)},
            {"longest_streak", longest_streak(f)},
            {"latest", run_figures_json(f.latest)},
            {"fastest", run_figures_json(f.fastest)},
            {"surest", run_figures_json(f.surest)},
            {"days", days}};
}

// Builds a learner's whole page from the stored run texts in one pass. Each readable run goes
// three ways: into the list, into the totals per character, and into rireki's figures, which are
// finished at the end.
void learner_page(server_state& state, const std::string& class_name, const std::string& id, httplib::Response& res) {
    std::vector<std::string> runs;
    std::string nickname;
    bool found = state.pool.with([&](sql_connection& db) { return learner_runs(db, class_name, id, &runs, &nickname); });
    if (!found) return answer(res, 404, "no such learner in this class");
    json list = json::array();
    std::map<std::string, key_figure> keys;
    figures rireki;
    for (const std::string& text : runs) {
        run_record run;
        std::string why;
        // A stored run that cannot be read is left out, so that one bad entry does not cost the
        // learner the whole page.
        if (!run_from_json(text, &run, &why)) continue;
        add_run(rireki, run);
        int64_t asked = 0, right = 0;
        for (const character_result& c : run.characters) {
            asked += c.asked;
            right += c.right;
        }
        add_run_to_keys(run, &keys);
        list.push_back({{"started", iso_8601_start(run.started_utc, run.utc_offset_minutes)},
                        {"lesson", run.lesson},
                        {"seconds", run.seconds},
                        {"speed", characters_per_minute(right, run.seconds)},
                        {"accuracy", accuracy(right, asked)}});
    }
    answer_json(res, 200, {{"nickname", nickname}, {"runs", list}, {"keys", keys_json(keys)},
                           {"summary", rireki_summary_json(rireki)}});
}

// Written as it is read, a page of runs at a time, so that a large class's export does not sit
// in memory whole.
void export_csv(server_state& state, const std::string& class_name, httplib::Response& res) {
    res.set_header("Content-Disposition", "attachment; filename=\"class.csv\"");
    // The provider runs after export_csv has returned, so class_name is copied; state may be a
    // reference because it lives in serve_class. One call writes the whole export, and the offset
    // is not used.
    res.set_chunked_content_provider("text/csv; charset=utf-8", [&state, class_name](size_t, httplib::DataSink& sink) {
        bool open = sink.write(class_csv_header().data(), class_csv_header().size());
        try {
            // The connection is held until the last row is written. With SQLite's single
            // connection, other requests that need the database wait that long.
            state.pool.with([&](sql_connection& db) {
                class_runs(db, class_name, [&](const std::string& nickname, const std::string& text) {
                    run_record run;
                    std::string why;
                    // Once a write has failed, the remaining runs pass through without being
                    // parsed or written.
                    if (!open || !run_from_json(text, &run, &why)) return;
                    std::string rows = class_csv_rows(run, nickname);
                    open = sink.write(rows.data(), rows.size());
                });
            });
        } catch (const sql_error& e) {
            // The rows so far are sent; the export ends without its last chunk, so it reads as cut.
            std::fprintf(stderr, "rudatype-class: export: %s\n", e.what());
            return false;
        }
        // done sends the closing chunk, which tells the client that the file is complete.
        if (open) sink.done();
        return open;
    });
}

// The handlers run long after this function has returned. They may refer to state, which outlives
// them, but must not capture a local variable of this function by reference.
void teacher_routes(httplib::Server& server, server_state& state) {
    server.Get("/teacher", guarded([&](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        std::string class_name = teacher_class(state, req, false);
        // Without a session the same address shows the login page, with status 200 rather than an
        // error.
        res.set_content(class_name.empty() ? teacher_login_page("") : teacher_class_page(class_name), "text/html");
    }));
    server.Post("/teacher/login", guarded([&](const httplib::Request& req, httplib::Response& res) {
        teacher_login(state, req, res);
    }));
    // Needs no database and therefore no guard. The session is ended on the server too, so a
    // copied cookie stops working. The new cookie must have the login's name and Path, or the
    // browser would keep the old one.
    server.Post("/teacher/logout", [&](const httplib::Request& req, httplib::Response& res) {
        state.sessions.close(cookie(req, session_cookie));
        res.set_header("Set-Cookie", std::string(session_cookie) + "=; Path=/teacher; HttpOnly; SameSite=Strict; Max-Age=0");
        res.set_redirect("/teacher", 303);
    });
    // Every page below needs the class: a session, or HTTP Basic for the export alone.
    auto for_teacher = [&](bool basic_allowed, auto f) {
        // Checks the class before f runs and hands it over, so f takes the class from the session
        // or the password and not from a request field.
        return guarded([&state, basic_allowed, f](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Cache-Control", "no-store");
            std::string class_name = teacher_class(state, req, basic_allowed);
            if (class_name.empty()) {
                // Sent for the export alone: on the other routes, this header would make a browser
                // open its own password box.
                if (basic_allowed) res.set_header("WWW-Authenticate", "Basic realm=\"rudatype class\"");
                return answer(res, 401, "log in as the class's teacher first");
            }
            f(class_name, req, res);
        });
    };
    server.Get("/teacher/summary.json", for_teacher(false, [&](const std::string& c, const httplib::Request&,
                                                               httplib::Response& res) {
        answer_json(res, 200, summary_json(state, c));
    }));
    server.Get("/teacher/keys.json", for_teacher(false, [&](const std::string& c, const httplib::Request&,
                                                            httplib::Response& res) {
        std::map<std::string, key_figure> keys;
        // Adds the latest runs into one map, which then feeds both the list of weakest characters
        // and the keyboard picture. Runs that cannot be read are skipped.
        state.pool.with([&](sql_connection& db) {
            latest_class_runs(db, c, weak_keys_runs, [&](const std::string&, const std::string& text) {
                run_record run;
                std::string why;
                if (run_from_json(text, &run, &why)) add_run_to_keys(run, &keys);
            });
        });
        json keyboard = json::array();
        for (const keyboard_key_figures& k : class_keyboard(keys))
            keyboard.push_back({{"x", k.x}, {"width", k.width}, {"row", k.row}, {"lower_x", k.lower_x},
                                {"latin", k.latin}, {"kana", k.kana}, {"asked", k.asked},
                                {"accuracy", accuracy(k.right, k.asked)}});
        answer_json(res, 200, {{"weakest", keys_json(keys)}, {"keyboard", keyboard}});
    }));
    server.Get("/teacher/learner.json", for_teacher(false, [&](const std::string& c, const httplib::Request& req,
                                                               httplib::Response& res) {
        learner_page(state, c, req.get_param_value("id"), res);
    }));
    server.Get("/teacher/export.csv", for_teacher(true, [&](const std::string& c, const httplib::Request&,
                                                            httplib::Response& res) { export_csv(state, c, res); }));
    // The name follows the same rule as in join. rename_learner gives one false for a missing
    // learner and for a taken name, so the 409 has to mention both.
    server.Post("/teacher/rename", for_teacher(false, [&](const std::string& c, const httplib::Request& req,
                                                          httplib::Response& res) {
        std::map<std::string, std::string> fields;
        std::string why;
        if (!form_fields(req.body, &fields) || !fields.count("id") || !fields.count("nickname"))
            return answer(res, 400, "a rename gives id and nickname");
        if (!valid_name(fields["nickname"], nickname_max_bytes, &why)) return answer(res, 400, "the name must be " + why);
        bool renamed = state.pool.with([&](sql_connection& db) {
            return rename_learner(db, c, fields["id"], fields["nickname"]);
        });
        if (!renamed) return answer(res, 409, "no such learner in this class, or the name is taken");
        answer_json(res, 200, {{"renamed", fields["id"]}});
    }));
    server.Post("/teacher/remove", for_teacher(false, [&](const std::string& c, const httplib::Request& req,
                                                          httplib::Response& res) {
        std::map<std::string, std::string> fields;
        if (!form_fields(req.body, &fields) || !fields.count("id")) return answer(res, 400, "a removal gives id");
        // The teacher's class goes along with the id, which comes from the request and could name
        // anyone.
        bool removed = state.pool.with([&](sql_connection& db) { return remove_learner(db, c, fields["id"]); });
        if (!removed) return answer(res, 404, "no such learner in this class");
        answer_json(res, 200, {{"removed", fields["id"]}});
    }));
}

}  // namespace

int serve_class(const server_options& options) {
    bool postgresql = options.database.rfind("postgres", 0) == 0;
    // Declared before the server, so it is destroyed after it: the handlers keep references to it.
    server_state state(options.database, postgresql ? postgresql_connections : 1);
    try {
        // Done before the port is opened, so no request meets an old schema, and a database that
        // cannot be reached ends the start with 1. The connection stays in the pool for the first
        // request.
        state.pool.with([](sql_connection& db) { bring_class_schema_up_to_date(db); });
    } catch (const sql_error& e) {
        std::fprintf(stderr, "rudatype-class: %s\n", e.what());
        return 1;
    }

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(server_threads); };
    // Applies to every route; form_fields holds forms to a smaller limit of its own.
    server.set_payload_max_length(run_json_max_bytes);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    // An idle kept-alive connection occupies one of the threads, so it is let go after five
    // seconds.
    server.set_keep_alive_timeout(5);
    server.set_tcp_nodelay(true);
    server.Post("/join/([^/]{1,64})", guarded([&](const httplib::Request& req, httplib::Response& res) {
        join(state, req, res);
    }));
    // A learner in the browser opens the join link; the page takes the code from its address.
    server.Get("/join/([^/]{1,64})", [&](const httplib::Request& req, httplib::Response& res) {
        std::string code = req.matches[1];
        // Checked before the code is put into the redirect, so nothing but eight digits and
        // capital letters reaches the header.
        if (!valid_join_code(code)) return answer(res, 404, "no such class");
        res.set_redirect("/?class=" + code, 303);
    });
    server.Post("/runs", guarded([&](const httplib::Request& req, httplib::Response& res) {
        receive_run(state, req, res);
    }));
    teacher_routes(server, state);
    // A missing folder is reported but does not stop the server: joins, runs and the teacher's
    // routes work without it.
    if (!options.page_folder.empty() && std::filesystem::is_directory(options.page_folder))
        server.set_mount_point("/", options.page_folder);
    else if (!options.page_folder.empty())
        std::fprintf(stderr, "rudatype-class: no page at %s; serving the learners' programs alone\n",
                     options.page_folder.c_str());

    // For port 0 the system picks a free port, and this call already binds it; a given port is
    // bound in the condition below. Either way the port is bound once, and a negative number means
    // failure.
    int port = options.port == 0 ? server.bind_to_any_port(options.host) : options.port;
    if (port < 0 || (options.port != 0 && !server.bind_to_port(options.host, port))) {
        std::fprintf(stderr, "rudatype-class: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("rudatype-class: listening on http://%s:%d/ (%s)\n", options.host.c_str(), port,
                postgresql ? "postgresql" : "sqlite");
    // The next call blocks while the server runs; without the flush, the line could sit in the
    // buffer when the output goes to a file or a pipe.
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
