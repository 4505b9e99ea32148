// The terminal back end as a user drives it, beside GNU Typist driven the same way in the same
// run: each program in a pseudo-terminal of 80 x 25 cells, keys written 2 ms or 150 ms apart, and
// per key the bytes it wrote to the terminal, the processor time it took (user and system, from
// /proc/PID/schedstat), the pages of its own it touched (its code and data: /proc/PID/smaps after
// clear_refs), and, under callgrind, the instructions it ran. The keys: answers in a
// drill (ours: "ruda a", a lesson of letters, each key the character asked, read from the screen,
// so that every answer is judged right and the screen changes as it does for most keys: the
// praise, a new question; GNU Typist: digits as its drill line, typed as shown), and highlight moves
// in a menu (DOWN and UP in turn, in the form a terminal sends them in keypad mode, which GNU
// Typist asks for). Under callgrind the instructions of our terminal back end alone
// (present_if_changed) are counted too, apart from the program's own drawing. Besides: our
// menu's page turn
// against a whole repaint (CTRL-L), in bytes; the bytes of the menu shown in sixels and kitty
// images; and, for the processor time, cat in raw mode, which reads a key and writes it back: the
// least a key can cost a program on this machine.
//
// GNU Typist runs with -q (no bell) and -t (the terminal's own cursor, so that no flashing cursor
// is drawn between keys). Needs gtypist and valgrind; a benchmark whose tool is missing says so.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int terminal_columns = 80, terminal_rows = 25;
constexpr int settle_ms = 400;         // no output for this long: the program waits for a key
constexpr int start_limit_ms = 20000;  // valgrind starts slowly
constexpr int typed_keys = 120;
constexpr int callgrind_keys_few = 20, callgrind_keys_many = 60;
constexpr int callgrind_pacing_ms = 30;

const char digits[] = "1234567890";

std::string folder_of_this_program() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s = path;
    return s.substr(0, s.rfind('/'));
}

bool work_folder_made = false;
const std::string work_folder = [] {
    char name[] = "/tmp/rudatype-session-bench-XXXXXX";
    work_folder_made = mkdtemp(name) != nullptr;
    return std::string(work_folder_made ? name : "/tmp");
}();

// The folder goes at the end with what the runs left in it (GNU Typist's lesson, callgrind's
// files); only the folder this program made, never /tmp itself.
const struct work_folder_removal {
    ~work_folder_removal() {
        std::error_code ignored;
        if (work_folder_made) std::filesystem::remove_all(work_folder, ignored);
    }
} remove_work_folder_at_exit;

bool on_path(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Our drill asks its question in the box at the top of the screen. The benchmark follows the
// cursor through the frames' bytes (cursor moves, colours, strings, text) as a terminal would, to
// read the character asked there and type it: every key a right answer, as a learner's mostly are.
constexpr int question_row = 2;
constexpr uint32_t full_width_first = 0xFF01, full_width_last = 0xFF5E, full_width_offset = 0xFEE0;

struct screen_follower {
    enum { text, escape, control_sequence, string, string_escape } mode = text;
    int row = 1;
    std::string parameters;
    uint32_t code = 0;
    int continuation_bytes = 0;
    char asked = 0;  // the full-width letter or digit last written in the question row, as ASCII
};

void follow_cursor_move(screen_follower& f, char final) {
    if (final == 'H' || final == 'f') f.row = f.parameters.empty() ? 1 : std::max(1, std::atoi(f.parameters.c_str()));
}

void follow_character(screen_follower& f, uint32_t code) {
    if (f.row == question_row && code >= full_width_first && code <= full_width_last)
        f.asked = static_cast<char>(code - full_width_offset);
}

void follow(screen_follower& f, uint8_t byte) {
    switch (f.mode) {
        case screen_follower::escape:
            f.parameters.clear();
            f.mode = byte == '[' ? screen_follower::control_sequence
                     : (byte == ']' || byte == '_' || byte == 'P') ? screen_follower::string
                                                                  : screen_follower::text;
            return;
        case screen_follower::control_sequence:
            if (byte >= 0x40 && byte <= 0x7E) {
                follow_cursor_move(f, static_cast<char>(byte));
                f.mode = screen_follower::text;
            } else {
                f.parameters += static_cast<char>(byte);
            }
            return;
        case screen_follower::string:
            if (byte == 0x07) f.mode = screen_follower::text;
            if (byte == 0x1b) f.mode = screen_follower::string_escape;
            return;
        case screen_follower::string_escape:
            f.mode = byte == '\\' ? screen_follower::text : screen_follower::string;
            return;
        case screen_follower::text: break;
    }
    if (byte == 0x1b) {
        f.mode = screen_follower::escape;
    } else if (byte == '\n') {
        ++f.row;
    } else if (byte >= 0xC0) {
        f.continuation_bytes = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        f.code = byte & (0x3F >> f.continuation_bytes);
    } else if (byte >= 0x80 && f.continuation_bytes > 0) {
        f.code = f.code << 6 | (byte & 0x3F);
        if (--f.continuation_bytes == 0) follow_character(f, f.code);
    }
}

struct session {
    pid_t pid = -1;
    int fd = -1;
    size_t bytes = 0;
    std::string tail;  // the last output, where a question of the terminal may be cut in two
    screen_follower screen;
};

// Reads what the program wrote, answering the questions our back end asks at start as a
// terminal that draws ambiguous signs one column wide would (tmux, xterm).
bool read_some(session& s, int timeout_ms) {
    pollfd p = {s.fd, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    ssize_t n = read(s.fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    s.bytes += static_cast<size_t>(n);
    for (ssize_t i = 0; i < n; ++i) follow(s.screen, static_cast<uint8_t>(buffer[i]));
    s.tail = s.tail.substr(s.tail.size() > 8 ? s.tail.size() - 8 : 0) + std::string(buffer, static_cast<size_t>(n));
    for (size_t at = s.tail.find("\x1b[6n"); at != std::string::npos; at = s.tail.find("\x1b[6n", at + 1))
        if (write(s.fd, "\x1b[1;2R", 6) < 0) return false;
    if (s.tail.find("\x1b[c") != std::string::npos && write(s.fd, "\x1b[?62;22c", 9) < 0) return false;
    s.tail = s.tail.substr(s.tail.size() > 8 ? s.tail.size() - 8 : 0);
    return true;
}

// Reads until the program has been quiet for settle_ms.
void settle(session& s, int limit_ms = start_limit_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (std::chrono::steady_clock::now() < end)
        if (!read_some(s, settle_ms)) return;
}

session start(const std::vector<std::string>& argv, const char* graphics = nullptr) {
    session s;
    winsize size = {terminal_rows, terminal_columns, 0, 0};
    s.pid = forkpty(&s.fd, nullptr, nullptr, &size);
    if (s.pid == 0) {
        if (chdir(work_folder.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("RUDATYPE_DISPLAY", "terminal", 1);
        if (graphics) setenv("RUDATYPE_TERMINAL_GRAPHICS", graphics, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    settle(s);
    return s;
}

void finish(session& s) {
    kill(s.pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(s.pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) read_some(s, 50);
    if (waitpid(s.pid, &status, WNOHANG) == 0) {
        kill(s.pid, SIGKILL);
        waitpid(s.pid, &status, 0);
    }
    close(s.fd);
}

// Processor time of the process so far, in nanoseconds.
double processor_ns(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double on_cpu = 0;
    stat >> on_cpu;
    return on_cpu;
}

// The keys typed, or, when our drill asks (answering), the character it asks each time in their
// place.
void type_keys(session& s, const std::vector<std::string>& keys, int pacing_ms, bool answering = false,
               bool settle_after = true) {
    for (const std::string& listed : keys) {
        const std::string key = answering && s.screen.asked ? std::string(1, s.screen.asked) : listed;
        const size_t bytes_before = s.bytes;
        if (write(s.fd, key.data(), key.size()) < 0) return;
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(pacing_ms);
        while (std::chrono::steady_clock::now() < next) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now()).count());
            read_some(s, left > 0 ? left : 0);
        }
        // Answering, the next key waits for the next question to be on the screen, as a
        // learner's does, also where a loaded machine draws it later than the pace.
        if (answering && s.bytes == bytes_before) read_some(s, settle_ms);
    }
    if (settle_after) settle(s);
}

struct per_key {
    double bytes, processor_us;
};

// The pages of its own that a program touched since its marks were cleared: those of its
// private mappings (its code and data, heap, stack) that smaps counts as referenced. Shared
// libraries are left out: their pages are marked by every process that uses them.
double own_pages_referenced(pid_t pid, const std::string& program_file) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool own = false;
    double kilobytes = 0;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first, second;
        fields >> first >> second;
        if (first.find('-') != std::string::npos && first.back() != ':') {
            std::string offset, device, inode, path;
            fields >> offset >> device >> inode >> path;
            own = path.empty() || path == "[heap]" || path == "[stack]" || path == program_file;
        } else if (own && first == "Referenced:") {
            kilobytes += std::atof(second.c_str());
        }
    }
    return kilobytes / 4;
}

// Pages touched per key: the marks cleared, one key typed and the program left to answer it,
// a few times; the keys from next on.
constexpr int page_keys = 5;

double pages_per_key(session& s, const std::vector<std::string>& keys, size_t next, int pacing_ms, bool answering) {
    char program[4096];
    const ssize_t n = readlink(("/proc/" + std::to_string(s.pid) + "/exe").c_str(), program, sizeof program - 1);
    if (n <= 0) return 0;
    program[n] = 0;
    double pages = 0;
    for (int k = 0; k < page_keys; ++k) {
        std::ofstream clear("/proc/" + std::to_string(s.pid) + "/clear_refs");
        clear << "1" << std::flush;
        if (!clear) return 0;  // not allowed here
        type_keys(s, {keys[(next + static_cast<size_t>(k)) % keys.size()]}, pacing_ms, answering, false);
        pages += own_pages_referenced(s.pid, program);
    }
    return pages / page_keys;
}

// A program's run in rounds: the figures of all its keys, summed over the rounds.
struct tally {
    double keys = 0, bytes = 0, processor_ns = 0, pages = 0;
    per_key each() const { return {bytes / keys, processor_ns / 1000.0 / keys}; }
};

// The first keys of a program fault in the code and data that answer a key, once: in the rounds
// they are typed before the count starts, as start-up is not a key's cost.
constexpr int warm_up_keys = 10;

// Starts the program, types the first warm_up of keys uncounted, then the next measured ones.
void measure_round(tally* t, const std::vector<std::string>& argv, const std::vector<std::string>& keys, size_t warm_up,
                   size_t measured, int pacing_ms, const char* graphics = nullptr, bool answering = false,
                   bool count_pages = false) {
    session s = start(argv, graphics);
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(warm_up);
    if (warm_up > 0) type_keys(s, std::vector<std::string>(keys.begin(), first), pacing_ms, answering);
    const size_t bytes_before = s.bytes;
    const double cpu_before = processor_ns(s.pid);
    type_keys(s, std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(measured)), pacing_ms, answering);
    t->processor_ns += processor_ns(s.pid) - cpu_before;
    t->bytes += static_cast<double>(s.bytes - bytes_before);
    t->keys += static_cast<double>(measured);
    if (count_pages) t->pages = pages_per_key(s, keys, warm_up + measured, pacing_ms, answering);
    finish(s);
}

per_key measure(const std::vector<std::string>& argv, const std::vector<std::string>& keys, int pacing_ms,
                const char* graphics = nullptr, bool answering = false) {
    tally t;
    measure_round(&t, argv, keys, 0, keys.size(), pacing_ms, graphics, answering);
    return t.each();
}

// The instructions callgrind counted in a whole run, or only within the function named.
double instructions_of_run(const std::vector<std::string>& argv, const std::vector<std::string>& keys,
                           const char* only_in, bool answering) {
    static int run = 0;
    const std::string out = work_folder + "/callgrind." + std::to_string(run++);
    std::vector<std::string> under = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out};
    if (only_in) under.push_back(std::string("--toggle-collect=") + only_in);
    under.insert(under.end(), argv.begin(), argv.end());
    session s = start(under);
    type_keys(s, keys, callgrind_pacing_ms, answering);
    finish(s);
    std::ifstream file(out);
    std::string line;
    double total = 0;
    while (std::getline(file, line))
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) total = std::atof(line.c_str() + line.find(':') + 1);
    std::remove(out.c_str());
    return total;
}

// Instructions per key: two runs of different lengths, so that starting and ending cancel out.
double instructions_per_key(const std::vector<std::string>& argv, const std::vector<std::string>& keys,
                            const char* only_in = nullptr, bool answering = false) {
    std::vector<std::string> few(keys.begin(), keys.begin() + callgrind_keys_few);
    std::vector<std::string> many(keys.begin(), keys.begin() + callgrind_keys_many);
    return (instructions_of_run(argv, many, only_in, answering) - instructions_of_run(argv, few, only_in, answering)) /
           (callgrind_keys_many - callgrind_keys_few);
}

std::vector<std::string> drill_keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < typed_keys; ++i) keys.push_back(std::string(1, digits[(i * 3) % 10]));
    return keys;
}

std::vector<std::string> menu_moves() {
    std::vector<std::string> keys;
    for (int i = 0; i < typed_keys; ++i) keys.push_back(i % 2 ? "\x1bOA" : "\x1bOB");
    return keys;
}

// GNU Typist's lesson for the benchmark: a menu of eight items, and a drill line of the letters
// typed into ours, long enough for every key.
std::string gnu_typist_lesson() {
    const std::string path = work_folder + "/bench.typ";
    std::ofstream f(path);
    f << "*:MENU\nM: \"Benchmark\"\n";
    for (int i = 1; i <= 8; ++i) f << " :DRILL \"Drill " << i << "\"\n";
    f << "*:DRILL\n";
    std::string line;
    for (const std::string& k : drill_keys()) line += k;
    for (size_t at = 0; at < line.size(); at += 60) f << (at == 0 ? "D:" : " :") << line.substr(at, 60) << "\n";
    f << "G:MENU\n";
    return path;
}

std::string our_program(const char* name) { return folder_of_this_program() + "/../bin/" + name; }

std::vector<std::string> gnu_typist(bool drill) {
    std::vector<std::string> argv = {"gtypist", "-q", "-t"};
    if (drill) argv.insert(argv.end(), {"-l", "DRILL"});
    argv.push_back(gnu_typist_lesson());
    return argv;
}

bool tools_missing(benchmark::State& state, bool need_valgrind) {
    if (!on_path("gtypist")) {
        state.SkipWithError("gtypist is not installed (Debian package gtypist)");
        return true;
    }
    if (need_valgrind && !on_path("valgrind")) {
        state.SkipWithError("valgrind is not installed");
        return true;
    }
    return false;
}

// The least a program that reads a key and writes a byte costs here: cat in raw mode.
const std::vector<std::string> bare_echo = {"sh", "-c", "stty raw -echo; exec cat"};

// Our drill ("ruda a") or our menu, and the keys each is driven with.
std::vector<std::string> our_session(bool drill) {
    return drill ? std::vector<std::string>{our_program("ruda"), "a"}
                 : std::vector<std::string>{our_program("rudo"), "Do_Not_Display_Welcome_Panel"};
}

std::vector<std::string> keys_for(bool drill) { return drill ? drill_keys() : menu_moves(); }

// Bytes and processor time per key of ours, GNU Typist's and cat's, the keys state.range(0) ms
// apart, and the pages of its own each touches a key. The three run in turn, a part of the keys
// each, round after round, so that a change in the machine's load meanwhile falls on all three
// alike.
constexpr int rounds = 3;

void per_key_beside_gnu_typist(benchmark::State& state, bool drill) {
    if (tools_missing(state, false)) return;
    const int pacing = static_cast<int>(state.range(0));
    const std::vector<std::string> keys = keys_for(drill);
    // Each round a program anew, typed from the first key: GNU Typist's drill line starts again.
    const size_t keys_a_round = (keys.size() - warm_up_keys) / rounds;
    for (auto _ : state) {
        tally ours, theirs, echo;
        for (int round = 0; round < rounds; ++round) {
            const bool last = round == rounds - 1;
            measure_round(&ours, our_session(drill), keys, warm_up_keys, keys_a_round, pacing, nullptr, drill, last);
            measure_round(&theirs, gnu_typist(drill), keys, warm_up_keys, keys_a_round, pacing, nullptr, false, last);
            measure_round(&echo, bare_echo, keys, warm_up_keys, keys_a_round, pacing, nullptr, false, last);
        }
        state.counters["cat_cpu_us"] = echo.each().processor_us;
        state.counters["bytes"] = ours.each().bytes;
        state.counters["gtypist_bytes"] = theirs.each().bytes;
        state.counters["cpu_us"] = ours.each().processor_us;
        state.counters["gtypist_cpu_us"] = theirs.each().processor_us;
        state.counters["x_gtypist_cpu"] = ours.each().processor_us / theirs.each().processor_us;
        state.counters["x_cat_cpu"] = ours.each().processor_us / echo.each().processor_us;
        state.counters["pages"] = ours.pages;
        state.counters["gtypist_pages"] = theirs.pages;
        state.counters["cat_pages"] = echo.pages;
    }
}

void BM_DrillJudgedKey(benchmark::State& state) { per_key_beside_gnu_typist(state, true); }
BENCHMARK(BM_DrillJudgedKey)->Arg(2)->Arg(150)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MenuHighlightMove(benchmark::State& state) { per_key_beside_gnu_typist(state, false); }
BENCHMARK(BM_MenuHighlightMove)->Arg(2)->Arg(150)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InstructionsPerKey(benchmark::State& state) {
    if (tools_missing(state, true)) return;
    const bool drill = state.range(0) == 0;
    const std::vector<std::string> program = our_session(drill);
    const std::vector<std::string> keys = keys_for(drill);
    for (auto _ : state) {
        const double ours = instructions_per_key(program, keys, nullptr, drill);
        const double terminal = instructions_per_key(program, keys, "*present_if_changed*", drill);
        const double theirs = instructions_per_key(gnu_typist(drill), keys);
        state.counters["instructions"] = ours;
        state.counters["terminal_instructions"] = terminal;
        state.counters["gtypist_instructions"] = theirs;
        state.counters["x_gtypist"] = ours / theirs;
    }
    state.SetLabel(drill ? "judged key" : "menu highlight move");
}
BENCHMARK(BM_InstructionsPerKey)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A page turn (ROLL UP) against a whole repaint (CTRL-L) of the same menu, in bytes.
void BM_MenuPageTurnBytes(benchmark::State& state) {
    const std::vector<std::string> menu = our_session(false);
    for (auto _ : state) {
        const per_key turn = measure(menu, std::vector<std::string>(15, "\x1b[6~"), 150);
        const per_key repaint = measure(menu, std::vector<std::string>(15, "\x0c"), 150);
        state.counters["page_turn_bytes"] = turn.bytes;
        state.counters["repaint_bytes"] = repaint.bytes;
        state.counters["x_repaint"] = turn.bytes / repaint.bytes;
    }
}
BENCHMARK(BM_MenuPageTurnBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same menu shown in pixels: bytes per highlight move and per page turn, in sixels (8 x 16
// cells: the terminal of the benchmark tells no size) and in kitty images, beside the cells.
void BM_PixelModesBytes(benchmark::State& state) {
    const std::vector<std::string> menu = our_session(false);
    for (auto _ : state)
        for (const char* graphics : {"cells", "sixel", "kitty"}) {
            const std::string name = graphics;
            state.counters[name + "_move_bytes"] = measure(menu, menu_moves(), 30, graphics).bytes;
            state.counters[name + "_page_turn_bytes"] =
                measure(menu, std::vector<std::string>(15, "\x1b[6~"), 150, graphics).bytes;
        }
}
BENCHMARK(BM_PixelModesBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
