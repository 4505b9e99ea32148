// What the class tests and the class benchmark share: the server program started on a database
// of its own (SQLite in a temporary folder, or a throw-away PostgreSQL), killed when the test
// ends, and small HTTP calls.
#pragma once

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "history/run.h"
#include "tests/temporary_folder.h"

// Runs a shell command; its exit status.
inline int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line a command writes.
inline std::string first_line_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        if (fgets(buffer, sizeof buffer, p)) out = buffer;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// The server program, started with a database and a port (0: any free one), until stop().
struct class_server {
    pid_t pid = -1;
    int port = 0;

    bool start(const std::string& database, int wanted_port = 0) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::string listen = "127.0.0.1:" + std::to_string(wanted_port);
            execl(RUDATYPE_BIN_DIR "/rudatype-class", "rudatype-class", "serve", "--database", database.c_str(),
                  "--listen", listen.c_str(), "--page", "", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // "rudatype-class: listening on http://127.0.0.1:PORT/ (…)"
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        size_t colon = line.rfind(':');
        if (line.find("listening") == std::string::npos || colon == std::string::npos) return false;
        port = std::atoi(line.c_str() + colon + 1);
        return port > 0;
    }
    void kill_now() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    ~class_server() { kill_now(); }
};

// A throw-away PostgreSQL on a Unix socket in a temporary folder, started by Debian's initdb and
// pg_ctl as an unprivileged user (PostgreSQL refuses to run as root).
struct throwaway_postgresql {
    temporary_folder folder{"rudatype-pg"};
    std::string bin = "/usr/lib/postgresql/15/bin";
    std::string as_user;
    std::string why_not;  // why there is none, for the test to say when it skips
    bool running = false;
    int port;

    // A port of its own, so that the tests and the benchmark can each have one at once.
    static constexpr int tests_port = 54329;
    explicit throwaway_postgresql(int port_wanted = tests_port) : port(port_wanted) {
        if (access((bin + "/initdb").c_str(), X_OK) != 0) {
            why_not = "PostgreSQL 15 is not installed (no " + bin + "/initdb)";
            return;
        }
        if (geteuid() == 0) {
            as_user = "runuser -u nobody -- ";
            shell("chown nobody " + folder.path);
        }
        std::string data = folder / "data";
        if (shell(as_user + bin + "/initdb -A trust -U rudatype -D " + data + " >" + folder / "initdb.log" + " 2>&1") != 0) {
            why_not = "initdb failed (see its log)";
            return;
        }
        std::string options = "-c listen_addresses='' -c unix_socket_directories=" + folder.path +
                              " -p " + std::to_string(port) + " -c fsync=on";
        if (shell(as_user + bin + "/pg_ctl -w -t 30 -D " + data + " -l " + folder / "pg.log" + " -o \"" + options +
                  "\" start >/dev/null 2>&1") != 0) {
            why_not = "pg_ctl could not start PostgreSQL";
            return;
        }
        running = true;
    }
    std::string url() const {
        return "postgresql://rudatype@/postgres?host=" + folder.path + "&port=" + std::to_string(port);
    }
    void restart() {
        shell(as_user + bin + "/pg_ctl -w -t 30 -D " + folder / "data" + " -m fast restart >/dev/null 2>&1");
    }
    ~throwaway_postgresql() {
        if (running) shell(as_user + bin + "/pg_ctl -w -t 30 -D " + folder / "data" + " -m immediate stop >/dev/null 2>&1");
    }
};

// A run as a drill would keep it, its id from n.
inline run_record sample_run(int n, int64_t started_utc = 1767600000) {
    char id[33];
    std::snprintf(id, sizeof id, "%032x", n);
    run_record run{id, started_utc + n, 540, "ruda", "-2 a", run_layout::jis, 61.5, 120, {}};
    run.characters.push_back({"カ", 12, 10, 8300, {{"キ", 2}}});
    run.characters.push_back({"■", 3, 3, 900, {}});
    return run;
}
