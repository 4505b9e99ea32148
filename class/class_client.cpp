/*
 * Posts a learner's stored runs to a class server over HTTP and records in the history which ones
 * got a final answer. A send parses the link, reads the stored membership, loads the HTTP module,
 * joins if no usable token is held, then posts runs one by one until the deadline and marks the
 * answered ones. The background variant runs the same send on one thread held in a function-local
 * static, and its outcome may be read only once that thread is joined. Problems found on the way
 * come back as a message in the outcome.
 */
#include "class/class_client.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "class/class_http.h"
#include "history/history_class.h"
#include "history/run_json.h"

namespace {

using clock_type = std::chrono::steady_clock;

// At most this many runs a call: a learner back after a long time sends the rest at the next.
constexpr size_t runs_per_call = 200;

struct class_link {
    std::string host;
    // Stays 80 when the link gives no port.
    int port = 80;
    std::string code;
};

// http://HOST[:PORT]/join/CODE; false for anything else (https is for a proxy in front).
bool parse_link(const std::string& link, class_link* out) {
    const std::string scheme = "http://";
    if (link.rfind(scheme, 0) != 0) return false;
    std::string rest = link.substr(scheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos) return false;
    std::string authority = rest.substr(0, slash), path = rest.substr(slash);
    size_t colon = authority.rfind(':');
    // Without a colon the count is npos, so the whole authority becomes the host.
    out->host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        // Digits only and at most five of them, so that std::stoi below can neither throw nor
        // overflow.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        out->port = std::stoi(port);
    }
    const std::string join = "/join/";
    if (out->host.empty() || path.rfind(join, 0) != 0) return false;
    out->code = path.substr(join.size());
    // The code must be one path segment: a trailing or further slash refuses the link.
    return !out->code.empty() && out->code.find('/') == std::string::npos;
}

// The HTTP module's calls, looked up once; null ones when it could not be loaded.
struct http_module {
    decltype(&class_http_open) open = nullptr;
    decltype(&class_http_post) post = nullptr;
    decltype(&class_http_post_form) post_form = nullptr;
    decltype(&class_http_free_answer) free_answer = nullptr;
    decltype(&class_http_close) close = nullptr;
    std::string failure;  // why it could not be loaded
};

// "" when the program's own path cannot be read: a path relative to the working folder would
// load whatever module was put there.
std::string module_path() {
    // readlink writes no terminating null, so the string is built from the returned length.
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    // The folder above the program's own: bin's parent, in the build as once installed.
    std::string own(path, static_cast<size_t>(length));
    // Two cuts at the last slash: "/opt/app/bin/prog" gives "/opt/app/bin", then "/opt/app/" with
    // its slash kept, and the module's relative path is appended to that.
    std::string folder = own.substr(0, own.rfind('/'));
    return folder.substr(0, folder.rfind('/') + 1) + class_http_module_path;
}

// Loaded at the first send and kept to the end: a program without a class never loads it.
const http_module& the_http_module() {
    // The initialiser runs once, even when two threads arrive together. A failure is kept as well,
    // so a module that did not load is not tried again in this process.
    static const http_module module = [] {
        http_module loaded;
        std::string path = module_path();
        if (path.empty()) return http_module{.failure = "could not find its HTTP module (its own folder is unknown)"};
        // The handle is not closed after a successful load, because the function pointers taken
        // from it must stay valid.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror may return null, hence the path as a fallback text.
            const char* why = dlerror();
            loaded.failure = std::string("could not load its HTTP module (") + (why ? why : path.c_str()) + ")";
            return loaded;
        }
        loaded.open = reinterpret_cast<decltype(&class_http_open)>(dlsym(handle, "class_http_open"));
        loaded.post = reinterpret_cast<decltype(&class_http_post)>(dlsym(handle, "class_http_post"));
        loaded.post_form = reinterpret_cast<decltype(&class_http_post_form)>(dlsym(handle, "class_http_post_form"));
        loaded.free_answer = reinterpret_cast<decltype(&class_http_free_answer)>(dlsym(handle, "class_http_free_answer"));
        loaded.close = reinterpret_cast<decltype(&class_http_close)>(dlsym(handle, "class_http_close"));
        // One missing symbol discards the whole set, so callers need to test only failure and not
        // each pointer.
        if (!loaded.open || !loaded.post || !loaded.post_form || !loaded.free_answer || !loaded.close)
            loaded = {.failure = path + " is not the class sender this program knows"};
        return loaded;
    }();
    return module;
}

// What the server said to one request, or why it did not: status 0.
struct http_result {
    int status = 0;
    std::string body;
    std::string error;
};

// One keep-alive connection to the class server, each request ending by the deadline.
class http_connection {
  public:
    // Keeps a reference to the module, which must outlive the connection. A null connection is
    // allowed here and is reported by each request instead.
    http_connection(const http_module& module, const class_link& where)
        : module_(module), connection_(module.open(where.host.c_str(), where.port)) {}
    ~http_connection() {
        if (connection_) module_.close(connection_);
    }
    // A copy would close the same connection twice.
    http_connection(const http_connection&) = delete;
    http_connection& operator=(const http_connection&) = delete;

    http_result post(const std::string& path, const std::string& bearer, const char* content_type,
                     const std::string& body, clock_type::time_point deadline) {
        // The lambda runs before answered() returns, so capturing the arguments by reference is
        // enough.
        return answered(deadline, [&](long timeout_us, class_http_answer* answer) {
            module_.post(connection_, path.c_str(), bearer.c_str(), content_type, body.data(), body.size(), timeout_us,
                         answer);
        });
    }

    http_result post_form(const std::string& path, const char* field, const std::string& value,
                          clock_type::time_point deadline) {
        return answered(deadline, [&](long timeout_us, class_http_answer* answer) {
            module_.post_form(connection_, path.c_str(), field, value.c_str(), timeout_us, answer);
        });
    }

  private:
    // One request by the module, ending by the deadline, and what came of it.
    template <typename module_request>
    http_result answered(clock_type::time_point deadline, module_request request) {
        http_result result;
        if (!connection_) {
            result.error = "out of memory";
            return result;
        }
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - clock_type::now());
        // The timeout passed on is at least 1 ms, so a deadline already reached does not become a
        // zero or negative value: 300 µs left, or -50 µs, both become 1000 µs.
        if (left.count() < 1000) left = std::chrono::microseconds(1000);
        class_http_answer answer{};
        request(static_cast<long>(left.count()), &answer);
        result.status = answer.status;
        // Body and error are copied into strings first, since free_answer below releases what the
        // module allocated.
        if (answer.body) result.body = answer.body;
        if (answer.error) result.error = answer.error;
        module_.free_answer(&answer);
        return result;
    }

    const http_module& module_;
    void* connection_;
};

// Status 500 gives "it answered 500"; status 0 gives "no answer (...)" with the module's error
// inside.
std::string no_answer(const http_result& result) {
    return result.status ? "it answered " + std::to_string(result.status) : "no answer (" + result.error + ")";
}

// The send of a program's start, joined when the program asks for its outcome or at exit.
struct send_from_start {
    // The thread writes outcome without a lock, so other code must join before touching it.
    std::thread thread;
    class_send_outcome outcome;
    ~send_from_start() {
        // Destroying a std::thread that is still joinable would end the program through
        // std::terminate.
        if (thread.joinable()) thread.join();
    }
};

send_from_start& the_send_from_start() {
    static send_from_start send;
    return send;
}

}  // namespace

// The environment is read here on the caller's thread, and the values are passed on as strings. An
// unset learner becomes "", which still allows sending under a stored membership.
void start_sending_from_start(const std::string& history_path) {
    const char* link = std::getenv("RUDATYPE_CLASS");
    const char* learner = std::getenv("RUDATYPE_LEARNER");
    if (!link || !*link || history_path.empty()) return;
    start_sending_from_start(history_path, link, learner ? learner : "", class_send_budget_ms);
}

void start_sending_from_start(const std::string& history_path, const std::string& class_link,
                              const std::string& learner, int budget_ms) {
    send_from_start& send = the_send_from_start();
    // Assigning to a joinable std::thread would terminate the program, so an earlier send is
    // waited for first. Its outcome, if not yet collected, is dropped by the next line.
    if (send.thread.joinable()) send.thread.join();
    send.outcome = {};
    // The strings are captured by value because the caller's may be gone before the thread reads
    // them; send may be a reference because it is static.
    send.thread = std::thread([&send, history_path, class_link, learner, budget_ms] {
        send.outcome = send_runs_to_class(history_path, class_link, learner, budget_ms);
    });
}

class_send_outcome finish_sending_from_start() {
    send_from_start& send = the_send_from_start();
    if (send.thread.joinable()) send.thread.join();
    class_send_outcome outcome = send.outcome;
    // Cleared so that one outcome is reported once: a second call, or one with no send started,
    // gets an empty outcome.
    send.outcome = {};
    return outcome;
}

class_send_outcome send_runs_to_class(const std::string& history_path) {
    const char* link = std::getenv("RUDATYPE_CLASS");
    const char* learner = std::getenv("RUDATYPE_LEARNER");
    if (!link || !*link) return {};
    return send_runs_to_class(history_path, link, learner ? learner : "", class_send_budget_ms);
}

class_send_outcome send_runs_to_class(const std::string& history_path, const std::string& link,
                                      const std::string& learner, int budget_ms) {
    class_send_outcome outcome;
    // Taken before any other work, so that reading the history and joining use up the same budget
    // as the posts.
    auto deadline = clock_type::now() + std::chrono::milliseconds(budget_ms);
    class_link where;
    if (!parse_link(link, &where)) {
        outcome.message = "class: RUDATYPE_CLASS is not http://HOST:PORT/join/CODE; runs are kept here only";
        return outcome;
    }
    if (history_path.empty()) {
        outcome.message = "class: the history is off, so no run is sent to the class";
        return outcome;
    }
    class_membership membership;
    bool joined = false;
    history_outcome read = history_membership(history_path, link, &membership, &joined);
    if (!read.ok) {
        outcome.message = "class: " + read.message;
        return outcome;
    }
    const http_module& module = the_http_module();
    if (!module.failure.empty()) {
        outcome.message = "class: " + module.failure + "; runs are kept here";
        return outcome;
    }
    http_connection client(module, where);
    // A join is needed without a stored membership, with an emptied token, or when the given name
    // differs from the stored one. With "Aki" stored, "Mei" joins anew, while an empty name goes
    // on as Aki.
    if (!joined || membership.token.empty() || (!learner.empty() && membership.learner != learner)) {
        if (learner.empty()) {
            outcome.message = "class: RUDATYPE_LEARNER names no learner; runs are kept here and sent once it does";
            return outcome;
        }
        auto result = client.post_form("/join/" + where.code, "learner", learner, deadline);
        if (result.status != 201) {
            std::string why = no_answer(result);
            if (result.status) {
                // With exceptions switched off, a body that is not JSON parses to a discarded
                // value, which is_object() rejects. The message then keeps the plain status text.
                auto body = nlohmann::json::parse(result.body, nullptr, false);
                if (body.is_object() && body.contains("error") && body["error"].is_string())
                    why = body["error"].get<std::string>();
            }
            outcome.message = "class: could not join " + link + ": " + why + "; runs are kept here";
            return outcome;
        }
        auto body = nlohmann::json::parse(result.body, nullptr, false);
        if (!body.is_object() || !body.contains("token") || !body["token"].is_string()) {
            outcome.message = "class: the server's answer to the join was not understood";
            return outcome;
        }
        membership = {learner, body["token"].get<std::string>()};
        // The token is stored before any run goes out, so the next call can use it without joining
        // again.
        history_outcome kept = history_keep_membership(history_path, link, membership);
        if (!kept.ok) {
            outcome.message = "class: " + kept.message;
            return outcome;
        }
    }

    std::vector<run_record> runs;
    size_t unsent_count = 0;
    // Fetches at most runs_per_call runs, while unsent_count is the number that waiting is
    // reckoned from at the end.
    history_outcome unsent = history_unsent_runs(history_path, link, runs_per_call, &runs, &unsent_count);
    if (!unsent.ok) {
        outcome.message = "class: " + unsent.message;
        return outcome;
    }
    // Ids of runs with a final answer, accepted or refused; they are marked together after the
    // loop.
    std::vector<std::string> answered;
    size_t next = 0;
    // The deadline is checked before each run, and the request itself gets just the time left.
    for (; next < runs.size() && clock_type::now() < deadline; ++next) {
        auto result = client.post("/runs", membership.token, "application/json", run_to_json(runs[next]), deadline);
        int status = result.status;
        // The name is kept and the token emptied. If the next call gives no learner name, it stops
        // with a message instead of joining.
        if (status == 401) {
            // The teacher removed the learner: a new join is made at the next call.
            history_keep_membership(history_path, link, {membership.learner, ""});
            outcome.message = "class: the class no longer knows " + membership.learner + "; runs are kept here";
            break;
        }
        // A run the server will never take (refused, or another's id) is not sent again and again.
        if (status == 200 || status == 201 || status == 400 || status == 409) {
            answered.push_back(runs[next].id);
            // A refusal is not counted as sent and does not stop the loop. Five runs with one 409
            // give sent 4 and waiting 0, with the refusal in the message.
            if (status == 400 || status == 409) outcome.message = "class: the server refused a run: " + result.body;
            else ++outcome.sent;
            continue;
        }
        // Any other status, or none, ends the loop, as the runs after it would likely meet the
        // same trouble.
        outcome.message = "class: the server at " + where.host + ":" + std::to_string(where.port) + " gave " +
                          no_answer(result) + "; runs are kept here and sent later";
        break;
    }
    // Reached after a break too, so runs answered before the trouble are still marked.
    history_outcome marked = history_mark_sent(history_path, link, answered);
    if (!marked.ok) outcome.message = "class: " + marked.message;
    // With 250 unsent, 200 fetched and all of them answered, 50 are left waiting.
    outcome.waiting = static_cast<int>(unsent_count - answered.size());
    // An earlier message tells why runs are left, so the plain count does not replace it.
    if (outcome.waiting > 0 && outcome.message.empty())
        outcome.message = "class: " + std::to_string(outcome.waiting) + " runs wait to be sent";
    return outcome;
}
