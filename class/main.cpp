// rudatype-class: the class server, and the commands that make classes and send a learner's runs.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "class/class_client.h"
#include "class/class_request.h"
#include "class/class_secrets.h"
#include "class/class_server.h"
#include "class/class_store.h"
#include "history/history_db.h"
#include "platform/text/reader_language.h"

namespace {

// The same text serves --help, which prints it on stdout as the answer asked for, and fail(),
// which prints it on stderr below the complaint.
const char* usage() {
    return platform_localized(
        "usage: rudatype-class serve [--database URL] [--listen HOST:PORT] [--page FOLDER]\n"
        "       rudatype-class add-class NAME [--database URL]\n"
        "       rudatype-class send      (the history's unsent runs, to RUDATYPE_CLASS as RUDATYPE_LEARNER)\n"
        "URL is postgresql://… for PostgreSQL, else a SQLite file (default $XDG_DATA_HOME/rudatype/class.sqlite3).\n");
}

// The browser build beside the programs: build/bin/rudatype-class serves build/web.
std::string page_beside_program() {
    // Errors go into the error_code instead of being thrown, so a link that cannot be read or a
    // missing web folder both end as "", and serving then starts with no page folder unless --page
    // names one.
    std::error_code ignored;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (self.empty()) return "";
    auto page = self.parent_path().parent_path() / "web";
    return std::filesystem::is_directory(page, ignored) ? page.string() : "";
}

// Splits at the last colon, so "[::1]:8080" gives the host "[::1]", brackets kept, and the port
// 8080. The host and port are stored before the range is checked: "localhost:70000" returns false
// with 70000 already in options, so a caller must drop options on false, as main does.
bool parse_listen(const std::string& text, server_options* options) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string port = text.substr(colon + 1);
    // At most five characters, all digits, reach std::stoi, so it cannot throw and its result is
    // at most 99999; the upper limit of a port is left to the return line.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    options->host = text.substr(0, colon);
    options->port = std::stoi(port);
    return options->port <= 65535;
}

// Status 2 means the command line was not usable; a command that was understood but failed ends
// with 1.
int fail(const std::string& why) {
    std::fprintf(stderr, "rudatype-class: %s\n%s", why.c_str(), usage());
    return 2;
}

// The name is judged before the database is opened, so a refused name never touches it. On success
// the join code and the password go to stdout as "label: value" lines, while errors go to stderr.
int add_class_command(const std::string& name, const std::string& database) {
    std::string why;
    if (!valid_name(name, class_name_max_bytes, &why)) return fail("the class's name must be " + why);
    try {
        auto db = open_sql_connection(database);
        // The schema must be current before add_class writes to it; an sql_error from any of the
        // three steps ends in the one handler below.
        bring_class_schema_up_to_date(*db);
        new_class made = add_class(*db, name);
        std::printf("join-code: %s\nteacher-password: %s\n", made.join_code.c_str(), made.password.c_str());
        return 0;
    } catch (const sql_error& e) {
        std::fprintf(stderr, "rudatype-class: %s\n", e.what());
        return 1;
    }
}

int send_command() {
    class_send_outcome outcome = send_runs_to_class(history_path());
    if (!outcome.message.empty()) std::fprintf(stderr, "rudatype-class: %s\n", outcome.message.c_str());
    std::printf("sent: %d\nwaiting: %d\n", outcome.sent, outcome.waiting);
    // Success needs both conditions: three runs sent and none waiting still gives 1 if the sender
    // left a message.
    return outcome.waiting == 0 && outcome.message.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return fail(platform_localized("a command is needed"));
    // Help and version are answered before secrets_ready(), so they work even where libsodium
    // cannot start.
    if (args[0] == "--help") {
        std::fputs(usage(), stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::puts("rudatype-class 0.1.0");
        return 0;
    }
    if (!secrets_ready()) {
        std::fputs("rudatype-class: libsodium could not start\n", stderr);
        return 1;
    }
    server_options options;
    options.database = default_class_database();
    options.page_folder = page_beside_program();
    std::vector<std::string> words;
    // Options may stand before or after the plain words: "add-class Ada --database x.db" leaves
    // words as {"Ada"} and the database as "x.db". The ++i in a branch steps over the value, so it
    // is not read again as a word.
    for (size_t i = 1; i < args.size(); ++i) {
        bool has_value = i + 1 < args.size();
        if (args[i] == "--database" && has_value) options.database = args[++i];
        else if (args[i] == "--listen" && has_value) {
            if (!parse_listen(args[++i], &options)) return fail(platform_localized("--listen takes HOST:PORT"));
        } else if (args[i] == "--page" && has_value) options.page_folder = args[++i];
        else if (args[i].rfind("--", 0) == 0) return fail(platform_localized_format("unknown option %s", args[i].c_str()));
        else words.push_back(args[i]);
    }
    // The number of plain words is part of the match, so "serve extra" falls through to the last
    // fail().
    if (args[0] == "serve" && words.empty()) return serve_class(options);
    if (args[0] == "add-class" && words.size() == 1) return add_class_command(words[0], options.database);
    if (args[0] == "send" && words.empty()) return send_command();
    return fail(platform_localized("unknown command or arguments"));
}
