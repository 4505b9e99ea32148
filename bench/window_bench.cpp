// The window as a person meets it, measured through the X server of a run of its own (Xvfb),
// each figure beside an anchor measured in the same run:
//
// - a key sent with XTest to the moment the window's damage shows its effect, for a drill in the
//   window, a bare SDL program (bare_sdl_window: the same hints, a 640 x 400 streaming texture
//   shown at twice its size, a full upload per key) and the floor, a bare Xlib program
//   (bare_xlib_window: one changed row put into a server pixmap, one XCopyArea), interleaved key
//   by key. Aims, at the median and at p95: at most 1.3 x the floor, 0.5 x the SDL program.
//   Beside them, with no aim of its own, the drill in a window 2.25 times the screen's size,
//   shown smoothly.
// - RETURN in the menu to the drill's first frame in the same window, beside a bare SDL program
//   that replaces itself with one that opens a new window (key to its first frame). Aim: at most
//   0.3 x that and at most 12 ms.
// - the same hand-over headless (RETURN to the drill's first key wait), beside starting a program
//   that does nothing. Aim: at most 5 ms.
// - the peak RSS of every process of a session, beside the bare SDL program's. Aim: at most 16 MB
//   for the program and the display together, 4 MB headless.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/reference_timing.h"
#include "platform/machine/glyphs.h"

namespace {

// A screen counts as drawn once no damage came for this long.
constexpr int settled_ms = 150;
// A key whose frame takes longer than this counts as missed.
constexpr int frame_wait_ms = 3000;
constexpr int window_wait_ms = 20000;
constexpr int keys_measured = 300;
constexpr int hand_overs_measured = 25;
constexpr int headless_runs = 100;

// The drill measured: the letters, one section, as in the terminal benchmark. Every key is a
// whole answer, and the benchmark types the letter asked (read off the window), so that every
// key is judged right and changes the screen as most of a learner's keys do: the praise, the
// next question.
const std::vector<std::string> drill_arguments = {"a"};

double now_ms() { return now_seconds() * 1e3; }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The X server of the run, ended when the benchmark gives up so that nothing outlives it.
pid_t server_pid = 0;

// Waited for, so that a run started next cannot take its display number while it still goes and
// then lose its socket when this one removes it.
[[noreturn]] void give_up(const std::string& why) {
    std::fprintf(stderr, "window_bench: %s\n", why.c_str());
    if (server_pid > 0) {
        kill(server_pid, SIGTERM);
        waitpid(server_pid, nullptr, 0);
    }
    std::exit(1);
}

// --- the X server ---------------------------------------------------------------------------

struct x_server {
    pid_t pid = 0;
    std::string name;
    Display* x = nullptr;
    int damage_event = 0;
};

x_server server;

// Room for the four timed windows side by side, two by two: 1280 + 20 + 1440 wide, 800 + 20 + 900
// high (window_gap, shown_width, smooth_width).
constexpr const char* screen_size = "2760x1740x24";

// Xvfb picks a free display number itself and writes it to the pipe. It does not reset when its
// last client goes: between two programs of a run there may be none.
void start_xvfb() {
    int ends[2];
    if (pipe(ends) != 0) give_up("no pipe for Xvfb");
    server.pid = fork();
    if (server.pid == 0) {
        close(ends[0]);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        const std::string fd = std::to_string(ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen_size, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    server_pid = server.pid;
    char number[16] = {};
    const ssize_t got = read(ends[0], number, sizeof number - 1);
    close(ends[0]);
    if (got <= 0) give_up("Xvfb did not start");
    // Appended, not concatenated: g++ 12 at -O3 warns falsely of an overlap in ":" + string.
    server.name = ":";
    server.name.append(number, static_cast<size_t>(got));
    while (!server.name.empty() && (server.name.back() == '\n' || server.name.back() == ' ')) server.name.pop_back();
    server.x = XOpenDisplay(server.name.c_str());
    if (!server.x) give_up("cannot open Xvfb's display " + server.name);
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(server.x, &event_base, &error_base) ||
        !XTestQueryExtension(server.x, &event_base, &error_base, &major, &minor))
        give_up("Xvfb has no XTest or XDamage");
    XDamageQueryExtension(server.x, &server.damage_event, &error_base);
}

void stop_xvfb() {
    if (server.x) XCloseDisplay(server.x);
    if (server.pid > 0) {
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);
    }
}

// A window that went away while it was looked at is not an error here.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

bool titled(Window w, const char* prefix) {
    char* name = nullptr;
    if (!XFetchName(server.x, w, &name) || !name) return false;
    const bool match = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    XFree(name);
    XWindowAttributes attributes;
    return match && XGetWindowAttributes(server.x, w, &attributes) && attributes.map_state == IsViewable;
}

// The mapped top-level window whose title starts with prefix, but for those taken; 0 when none
// comes.
Window find_window(const char* prefix, const std::vector<Window>& taken = {}) {
    const double end = now_ms() + window_wait_ms;
    while (now_ms() < end) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(server.x, DefaultRootWindow(server.x), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i)
                if (std::find(taken.begin(), taken.end(), children[i]) == taken.end() && titled(children[i], prefix))
                    found = children[i];
            if (children) XFree(children);
        }
        if (found) return found;
        usleep(5000);
    }
    return 0;
}

bool window_exists(Window w) {
    XWindowAttributes attributes;
    XSync(server.x, False);
    return XGetWindowAttributes(server.x, w, &attributes) != 0;
}

pid_t window_pid(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom pid_atom = XInternAtom(server.x, "_NET_WM_PID", False);
    pid_t pid = 0;
    if (XGetWindowProperty(server.x, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Damage of one window, reported once each time it goes from none to some.
struct damage_watch {
    Window window;
    Damage damage;
};

damage_watch watch(Window w) {
    XSetInputFocus(server.x, w, RevertToParent, CurrentTime);
    const damage_watch d{w, XDamageCreate(server.x, w, XDamageReportNonEmpty)};
    XSync(server.x, False);
    return d;
}

void unwatch(damage_watch& d) {
    XDamageDestroy(server.x, d.damage);
    XSync(server.x, False);
}

// The moment the window was next damaged, or -1 when nothing came within timeout_ms.
double next_damage(damage_watch& d, int timeout_ms) {
    const double end = now_ms() + timeout_ms;
    for (;;) {
        while (XPending(server.x)) {
            XEvent event;
            XNextEvent(server.x, &event);
            if (event.type != server.damage_event + XDamageNotify) continue;
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            const double at = now_ms();
            // Another window's damage is emptied too: left as it is, that window would never be
            // reported again (a window uncovered draws while another one is watched).
            XDamageSubtract(server.x, notify.damage, None, None);
            XFlush(server.x);
            if (notify.drawable == d.window) return at;
        }
        const double left = end - now_ms();
        if (left <= 0) return -1;
        pollfd p{ConnectionNumber(server.x), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left) + 1);
    }
}

// Waits until the window stays undamaged for quiet_ms.
void settle(damage_watch& d, int quiet_ms = settled_ms) {
    while (next_damage(d, quiet_ms) >= 0) {
    }
}

// A key pressed and let go, as XTest types it; gives the moment the press went to the server.
double type_key(KeySym key) {
    const KeyCode code = XKeysymToKeycode(server.x, key);
    const double at = now_ms();
    XTestFakeKeyEvent(server.x, code, True, CurrentTime);
    XFlush(server.x);
    XTestFakeKeyEvent(server.x, code, False, CurrentTime);
    XFlush(server.x);
    return at;
}

// --- the drill's question, read off the window ------------------------------------------------

// The drill asks its letter in full width at text row 1, columns 39 and 40; the timed windows show
// the screen from their top left corner, at twice its size or smoothly at 2.25 times.
constexpr int question_row = 1, question_column = 39;
constexpr int text_column_px = 8, text_row_px = 16, glyph_width = 16, glyph_height = 16;
// Shift-JIS of the full-width a; the other letters follow it.
constexpr uint8_t full_width_lead = 0x82, full_width_a_trail = 0x81;
constexpr int letters = 26;
// A question may be read while its frame is still coming: it is read again this often.
constexpr int read_again_ms = 5, read_wait_ms = 2000;

bool glyph_bit(const uint8_t* glyph, int x, int y) { return glyph[y * 2 + x / 8] & (0x80 >> (x % 8)); }

struct colour_sum {
    double r = 0, g = 0, b = 0, squares = 0;
    int count = 0;
    void add(unsigned long pixel) {
        const double cr = (pixel >> 16) & 0xFF, cg = (pixel >> 8) & 0xFF, cb = pixel & 0xFF;
        r += cr, g += cg, b += cb, squares += cr * cr + cg * cg + cb * cb, ++count;
    }
    // The sum of the squared distances of the colours added from their mean.
    double spread() const { return count ? squares - (r * r + g * g + b * b) / count : 0; }
};

// How far the cell's dots are from showing the glyph: the spread of the colours of the pixels
// under its dots and of those beside them, in their sum; -1 when either is empty. A cell shown at
// a whole scale that holds the glyph gives 0; a smooth scale blurs the dots' edges a little.
double glyph_distance(XImage* cell, double scale, double x0, double y0, const uint8_t* glyph) {
    colour_sum ink, paper;
    for (int y = 0; y < glyph_height; ++y)
        for (int x = 0; x < glyph_width; ++x) {
            // The window pixel nearest the dot's middle.
            const int wx = static_cast<int>((x0 + x + 0.5) * scale) - static_cast<int>(x0 * scale);
            const int wy = static_cast<int>((y0 + y + 0.5) * scale) - static_cast<int>(y0 * scale);
            (glyph_bit(glyph, x, y) ? ink : paper).add(XGetPixel(cell, wx, wy));
        }
    if (!ink.count || !paper.count) return -1;
    return ink.spread() + paper.spread();
}

// The letter the drill asks, as its glyph shows in the window at the scale; 0 when the cell shows
// none: no letter fits it nearly whole.
char letter_shown(Window w, double scale) {
    const double x0 = question_column * text_column_px, y0 = question_row * text_row_px;
    const int left = static_cast<int>(x0 * scale), top = static_cast<int>(y0 * scale);
    XImage* cell = XGetImage(server.x, w, left, top, static_cast<unsigned>(glyph_width * scale) + 1,
                             static_cast<unsigned>(glyph_height * scale) + 1, AllPlanes, ZPixmap);
    if (!cell) return 0;
    // Per dot, the spread allowed: a little blur at the dots' edges, far below the difference of
    // two colours of the screen.
    constexpr double most_spread_per_dot = 40.0 * 40.0;
    char found_letter = 0;
    double best = most_spread_per_dot * glyph_width * glyph_height;
    for (int i = 0; i < letters; ++i) {
        const double d = glyph_distance(cell, scale, x0, y0,
                                        full_width_glyph(full_width_lead, static_cast<uint8_t>(full_width_a_trail + i)));
        if (d >= 0 && d < best) best = d, found_letter = static_cast<char>('a' + i);
    }
    XDestroyImage(cell);
    return found_letter;
}

// The key that answers the question of the drill shown at the scale.
KeySym asked_key(Window w, double scale) {
    const double end = now_ms() + read_wait_ms;
    for (;;) {
        if (const char letter = letter_shown(w, scale)) return XK_a + (letter - 'a');
        if (now_ms() > end) give_up("cannot read the drill's question off its window");
        usleep(read_again_ms * 1000);
    }
}

// --- the programs ---------------------------------------------------------------------------

std::string bin_dir = RUDATYPE_BIN_DIR;
// The timed windows go without the keyboard picture, so that they are as large as the bare SDL
// program's (1280 x 800); the session whose memory is measured has it, as a person has.
bool keyboard_picture = false;
// The timed windows take a whole scale, twice the screen's size, but for the one that is to be
// shown smoothly: it takes the scale the window's size gives.
bool whole_scale = true;
std::string bench_dir;
std::string work_dir;

// Starts a program with the settings of a window on our X server (headless when keys is given)
// in the work folder; fd, when not -1, stays open in it. With report, the program runs under
// peak_rss, which writes the peak RSS of it and of what it leaves behind to that descriptor.
pid_t start(const std::string& path, const std::vector<std::string>& arguments, const char* keys = nullptr,
            int fd = -1, int report = -1) {
    std::vector<std::string> words;
    if (report >= 0) words = {bench_dir + "/peak_rss", std::to_string(report)};
    words.push_back(path);
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t child = fork();
    if (child != 0) return child;
    if (chdir(work_dir.c_str()) != 0) _exit(127);
    for (const char* name : {"RUDATYPE_KEYS", "RUDATYPE_SNAPSHOTS", "RUDATYPE_CLOCK", "WAYLAND_DISPLAY",
                             "RUDATYPE_HANDOVER_WINDOW", "RUDATYPE_SCALE", "RUDATYPE_KEYBOARD",
                             "RUDATYPE_KEYBOARD_PICTURE"})
        unsetenv(name);
    setenv("RUDATYPE_KEYBOARD_PICTURE", keyboard_picture ? "on" : "off", 1);
    setenv("DISPLAY", server.name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (whole_scale) setenv("RUDATYPE_SCALE", "2", 1);
    setenv("RUDATYPE_KEYBOARD", "us", 1);
    setenv("RUDATYPE_DISPLAY", keys ? "headless" : "window", 1);
    if (keys) setenv("RUDATYPE_KEYS", keys, 1);
    if (keys) setenv("RUDATYPE_SNAPSHOTS", work_dir.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (keys) dup2(null, 2);
    if (fd >= 0) fcntl(fd, F_SETFD, 0);
    if (report >= 0) fcntl(report, F_SETFD, 0);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// The peak RSS of a child that ended, in MB, or -1 when it did not end within the wait.
double reap_peak_mb(pid_t pid, int* status = nullptr) {
    const double end = now_ms() + window_wait_ms;
    for (;;) {
        int s = 0;
        rusage usage{};
        const pid_t got = wait4(pid, &s, WNOHANG, &usage);
        if (got == pid) {
            if (status) *status = s;
            return usage.ru_maxrss / 1024.0;  // kilobytes
        }
        if (got < 0 || now_ms() > end) return -1;
        usleep(2000);
    }
}

void end_program(pid_t pid) {
    kill(pid, SIGTERM);
    reap_peak_mb(pid);
}

// The figures gathered for the summary at the end.
struct figures {
    double rudatype_key_ms, bare_key_ms, xlib_key_ms;
    double rudatype_key_p95_ms, bare_key_p95_ms, xlib_key_p95_ms;
    double smooth_key_ms, smooth_key_p95_ms;
    int rudatype_missed, bare_missed;
    double hand_over_ms, hand_over_frames, re_creation_ms;
    double headless_hand_over_ms, headless_menu_ms, headless_with_drill_ms, do_nothing_ms;
    double program_rss_mb, display_rss_mb, headless_rss_mb, bare_rss_mb;
};

figures found;

double p95(std::vector<double> values) {
    if (values.empty()) return 0;
    const size_t at = values.size() * 95 / 100;
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[at];
}

// A window whose keys are timed: the keys' times and those whose damage never came.
struct timed_window {
    const char* title;
    pid_t pid;
    double drill_scale;  // a drill's window: the scale its screen is shown at; 0 for a bare program
    damage_watch watched;
    std::vector<double> times;
    int missed = 0;
    int missed_in_a_row = 0;
};

constexpr int missed_in_a_row_limit = 10;

// The windows side by side on the server's screen, none over another, so that each one's damage
// is all of its drawing.
constexpr int window_gap = 20, shown_width = 1280, shown_height = 800;
// The window whose drill is shown smoothly: 2.25 times the screen, an eighth wider than twice,
// where the display takes the smooth scale over the whole one.
constexpr int smooth_width = 1440, smooth_height = 900;
constexpr double smooth_scale = 2.25, whole_scale_shown = 2;

// A right answer after which the same letter is asked again changes nothing on the screen (the
// praise stays), and no frame comes: a drill's key that brought no damage within this wait, its
// question still showing, is answered again.
constexpr int unchanged_wait_ms = 50;

// One key into the window, timed to the damage it makes. The focus moves to it first, and
// whatever that made it draw is waited out. In the drill's window the key is the answer to the
// question shown, typed again until it changes the screen.
void time_one_key(timed_window& t, KeySym key, benchmark::State* state) {
    const bool drill = t.drill_scale > 0;
    XSetInputFocus(server.x, t.watched.window, RevertToParent, CurrentTime);
    XSync(server.x, False);
    settle(t.watched, 10);
    double sent = type_key(key);
    double shown = next_damage(t.watched, drill ? unchanged_wait_ms : frame_wait_ms);
    for (int again = 0; drill && shown < 0 && again < missed_in_a_row_limit; ++again) {
        if (asked_key(t.watched.window, t.drill_scale) != key) {
            // A frame late beyond the wait: the question has changed, its damage is still to come.
            shown = next_damage(t.watched, frame_wait_ms);
            break;
        }
        sent = type_key(key);
        shown = next_damage(t.watched, unchanged_wait_ms);
    }
    const double took = shown < 0 ? frame_wait_ms : shown - sent;
    if (shown < 0) {
        ++t.missed;
        // A program that stopped drawing would hold the run for frame_wait_ms a key.
        if (++t.missed_in_a_row == missed_in_a_row_limit)
            give_up(std::string(t.title) + (t.drill_scale == smooth_scale ? " (smoothly scaled)" : "") +
                    " stopped drawing its keys");
    } else {
        t.times.push_back(took);
        t.missed_in_a_row = 0;
    }
    if (state) state->SetIterationTime(took / 1e3);
    // The frame's last damage, if any, before the next key.
    settle(t.watched, 10);
}

// Key -> damage for the drill, the bare SDL program and the bare Xlib floor, interleaved: each
// round sends one key to each of the three in turn, so that the machine's load falls on all
// alike, and then the answer to its own question to the drill shown smoothly. Manual time is the
// drill's.
void BM_KeyToPresent_Interleaved(benchmark::State& state) {
    timed_window windows[] = {{"Rudatype", start(bin_dir + "/ruda", drill_arguments), whole_scale_shown, {}, {}},
                              {"bare SDL", start(bench_dir + "/bare_sdl_window", {}), 0, {}, {}},
                              {"bare Xlib", start(bench_dir + "/bare_xlib_window", {}), 0, {}, {}},
                              {"Rudatype", 0, smooth_scale, {}, {}}};
    timed_window &ours = windows[0], &sdl = windows[1], &xlib = windows[2], &smooth = windows[3];
    std::vector<Window> taken;
    int place = 0;
    for (timed_window& t : windows) {
        // Started once ours is found: both windows have the same title.
        if (&t == &smooth) {
            whole_scale = false;
            smooth.pid = start(bin_dir + "/ruda", drill_arguments);
            whole_scale = true;
        }
        const Window w = find_window(t.title, taken);
        if (!w) give_up(std::string("no window came from ") + t.title);
        taken.push_back(w);
        const int x = place % 2 * (shown_width + window_gap), y = place / 2 * (shown_height + window_gap);
        if (&t == &smooth)
            XMoveResizeWindow(server.x, w, x, y, smooth_width, smooth_height);
        else
            XMoveWindow(server.x, w, x, y);
        ++place;
        t.watched = watch(w);
        settle(t.watched);
    }
    for (auto _ : state) {
        const KeySym key = asked_key(ours.watched.window, ours.drill_scale);
        time_one_key(ours, key, &state);
        time_one_key(sdl, key, nullptr);
        time_one_key(xlib, key, nullptr);
        time_one_key(smooth, asked_key(smooth.watched.window, smooth.drill_scale), nullptr);
    }
    for (timed_window& t : windows) {
        unwatch(t.watched);
        end_program(t.pid);
    }
    found.rudatype_key_ms = median(ours.times);
    found.rudatype_key_p95_ms = p95(ours.times);
    found.bare_key_ms = median(sdl.times);
    found.bare_key_p95_ms = p95(sdl.times);
    found.xlib_key_ms = median(xlib.times);
    found.xlib_key_p95_ms = p95(xlib.times);
    found.smooth_key_ms = median(smooth.times);
    found.smooth_key_p95_ms = p95(smooth.times);
    found.rudatype_missed = ours.missed;
    found.bare_missed = sdl.missed;
    state.counters["median_ms"] = found.rudatype_key_ms;
    state.counters["p95_ms"] = found.rudatype_key_p95_ms;
    state.counters["sdl_median_ms"] = found.bare_key_ms;
    state.counters["sdl_p95_ms"] = found.bare_key_p95_ms;
    state.counters["xlib_median_ms"] = found.xlib_key_ms;
    state.counters["xlib_p95_ms"] = found.xlib_key_p95_ms;
    state.counters["x_sdl"] = found.rudatype_key_ms / found.bare_key_ms;
    state.counters["x_sdl_p95"] = found.rudatype_key_p95_ms / found.bare_key_p95_ms;
    state.counters["x_xlib"] = found.rudatype_key_ms / found.xlib_key_ms;
    state.counters["x_xlib_p95"] = found.rudatype_key_p95_ms / found.xlib_key_p95_ms;
    state.counters["smooth_median_ms"] = found.smooth_key_ms;
    state.counters["smooth_p95_ms"] = found.smooth_key_p95_ms;
    state.counters["smooth_x_xlib"] = found.smooth_key_ms / found.xlib_key_ms;
    state.counters["smooth_x_xlib_p95"] = found.smooth_key_p95_ms / found.xlib_key_p95_ms;
    state.counters["missed"] = ours.missed + sdl.missed + xlib.missed + smooth.missed;
}

// RETURN in the menu, timed to the last damage before the window stays still: the drill's screen
// whole. (The menu itself shows a frame first: the highlight taken off the chosen item.) The
// frames are the damage events from RETURN on, all counted. ESC then RETURN bring the menu back.
void BM_HandOver_RudoToRuda(benchmark::State& state) {
    const pid_t menu = start(bin_dir + "/rudo", {"Do_Not_Display_Welcome_Panel"});
    const Window w = find_window("Rudatype");
    if (!w) give_up("the menu opened no window");
    damage_watch d = watch(w);
    settle(d);
    std::vector<double> times;
    double frames = 0;
    for (auto _ : state) {
        const double sent = type_key(XK_Return);
        double shown = next_damage(d, frame_wait_ms);
        if (shown < 0) give_up("the drill showed no frame after RETURN");
        frames += 1;
        for (double later; (later = next_damage(d, settled_ms)) >= 0; frames += 1) shown = later;
        times.push_back(shown - sent);
        state.SetIterationTime((shown - sent) / 1e3);
        type_key(XK_Escape);
        next_damage(d, frame_wait_ms);
        settle(d);
        type_key(XK_Return);
        next_damage(d, frame_wait_ms);
        settle(d);
    }
    unwatch(d);
    type_key(XK_Escape);
    reap_peak_mb(menu);
    found.hand_over_ms = median(times);
    found.hand_over_frames = frames / static_cast<double>(state.iterations());
    state.counters["median_ms"] = found.hand_over_ms;
    state.counters["frames"] = found.hand_over_frames;
}

// A key in a bare SDL window to the first frame of the program it replaced itself with, which
// opens a window of its own.
void BM_WindowReCreation_BareSdl(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        int done[2];
        if (pipe2(done, O_CLOEXEC) != 0) give_up("no pipe");
        const pid_t bare = start(bench_dir + "/bare_sdl_window", {"--replace", std::to_string(done[1])}, nullptr,
                                 done[1]);
        close(done[1]);
        const Window w = find_window("bare SDL");
        if (!w) give_up("the bare SDL program opened no window");
        damage_watch d = watch(w);
        settle(d);
        unwatch(d);
        const double sent = type_key(XK_space);
        pollfd p{done[0], POLLIN, 0};
        char byte;
        if (poll(&p, 1, window_wait_ms) <= 0 || read(done[0], &byte, 1) != 1)
            give_up("the replacing bare SDL program showed no window");
        const double shown = now_ms();
        times.push_back(shown - sent);
        state.SetIterationTime((shown - sent) / 1e3);
        close(done[0]);
        end_program(bare);
        while (window_exists(w)) usleep(2000);
    }
    found.re_creation_ms = median(times);
    state.counters["median_ms"] = found.re_creation_ms;
}

// A program run to its end with posix_spawn, which copies nothing of this large process, so that
// the time is the program's; headless with the key script when keys is given.
double spawned_run_ms(const std::string& path, const std::vector<std::string>& arguments, const std::string& keys) {
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> settings{"RUDATYPE_DISPLAY=headless", "RUDATYPE_KEYS=" + keys,
                                      "RUDATYPE_SNAPSHOTS=" + work_dir, "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    for (std::string& setting : settings) envp.push_back(setting.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
    const double start_at = now_ms();
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) give_up("cannot start " + path);
    waitpid(child, nullptr, 0);
    const double took = now_ms() - start_at;
    posix_spawn_file_actions_destroy(&actions);
    return took;
}

std::string write_keys(const char* name, const char* script) {
    const std::string path = work_dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) give_up("cannot write " + path);
    std::fputs(script, f);
    std::fclose(f);
    return path;
}

// A headless menu that takes RETURN (and so starts the drill, which finds the script at its end)
// beside one that finds the script at its end at once: the difference is the hand-over, from the
// menu's program replacement to the drill waiting for its first key.
void BM_HandOver_Headless(benchmark::State& state) {
    const std::string menu_only = write_keys("menu.keys", "");
    const std::string with_drill = write_keys("drill.keys", "key RETURN\n");
    const std::vector<std::string> menu_arguments{"Do_Not_Display_Welcome_Panel"};
    std::vector<double> menu, drill, nothing;
    for (auto _ : state) {
        menu.push_back(spawned_run_ms(bin_dir + "/rudo", menu_arguments, menu_only));
        drill.push_back(spawned_run_ms(bin_dir + "/rudo", menu_arguments, with_drill));
        nothing.push_back(spawned_run_ms("/bin/true", {}, menu_only));
        state.SetIterationTime(std::max(0.0, drill.back() - menu.back()) / 1e3);
    }
    found.headless_menu_ms = median(menu);
    found.headless_with_drill_ms = median(drill);
    found.headless_hand_over_ms = found.headless_with_drill_ms - found.headless_menu_ms;
    found.do_nothing_ms = median(nothing);
    state.counters["hand_over_ms"] = found.headless_hand_over_ms;
    state.counters["do_nothing_ms"] = found.do_nothing_ms;
}

// The peaks peak_rss reported on its descriptor once the launcher ended: the kilobytes of the
// process of pid `of` as first, of every other process as second (the largest).
struct peaks {
    double of_mb, others_mb;
};

peaks read_peaks(pid_t launcher, int report, pid_t of) {
    reap_peak_mb(launcher);
    peaks p{-1, -1};
    FILE* lines = fdopen(report, "r");
    int pid = 0;
    long kilobytes = 0;
    while (lines && std::fscanf(lines, "%d %ld", &pid, &kilobytes) == 2) {
        const double mb = kilobytes / 1024.0;
        if (pid == of)
            p.of_mb = mb;
        else
            p.others_mb = std::max(p.others_mb, mb);
    }
    if (lines) std::fclose(lines);
    return p;
}

int report_pipe(int* read_end) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) give_up("no pipe");
    *read_end = ends[0];
    return ends[1];
}

// Types the keys into the window, each once its frame before it has settled.
void type_and_settle(damage_watch& d, std::initializer_list<KeySym> keys) {
    for (KeySym key : keys) {
        type_key(key);
        next_damage(d, frame_wait_ms);
        settle(d);
    }
}

// One session in the window (the keyboard picture under the screen): menu, drill, three keys,
// results, menu again, the end; the same session headless; and the bare SDL program showing three
// keys. Every process runs under peak_rss.
void BM_PeakRss(benchmark::State& state) {
    for (auto _ : state) {
        int report = -1;
        int write_end = report_pipe(&report);
        keyboard_picture = true;
        pid_t launcher = start(bin_dir + "/rudo", {"Do_Not_Display_Welcome_Panel"}, nullptr, -1, write_end);
        keyboard_picture = false;
        close(write_end);
        const Window w = find_window("Rudatype");
        if (!w) give_up("the menu opened no window");
        const pid_t display = window_pid(w);
        damage_watch d = watch(w);
        settle(d);
        type_and_settle(d, {XK_Return, XK_a, XK_s, XK_d, XK_Escape, XK_Return});
        unwatch(d);
        type_key(XK_Escape);
        const peaks window = read_peaks(launcher, report, display);
        found.display_rss_mb = window.of_mb;
        found.program_rss_mb = window.others_mb;

        const std::string keys = write_keys("session.keys", "key RETURN\ntype asd\nkey ESC\nkey RETURN\nkey ESC\n");
        write_end = report_pipe(&report);
        launcher = start(bin_dir + "/rudo", {"Do_Not_Display_Welcome_Panel"}, keys.c_str(), -1, write_end);
        close(write_end);
        found.headless_rss_mb = read_peaks(launcher, report, 0).others_mb;

        write_end = report_pipe(&report);
        launcher = start(bench_dir + "/bare_sdl_window", {}, nullptr, -1, write_end);
        close(write_end);
        const Window bw = find_window("bare SDL");
        if (!bw) give_up("the bare SDL program opened no window");
        damage_watch bd = watch(bw);
        settle(bd);
        type_and_settle(bd, {XK_a, XK_s, XK_d});
        unwatch(bd);
        const pid_t bare = window_pid(bw);
        if (bare > 0) kill(bare, SIGTERM);
        found.bare_rss_mb = read_peaks(launcher, report, 0).others_mb;
        state.SetIterationTime(1);
    }
    state.counters["program_MB"] = found.program_rss_mb;
    state.counters["display_MB"] = found.display_rss_mb;
    state.counters["headless_MB"] = found.headless_rss_mb;
    state.counters["bare_sdl_MB"] = found.bare_rss_mb;
}

BENCHMARK(BM_KeyToPresent_Interleaved)->UseManualTime()->Iterations(keys_measured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOver_RudoToRuda)->UseManualTime()->Iterations(hand_overs_measured)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowReCreation_BareSdl)
    ->UseManualTime()
    ->Iterations(hand_overs_measured)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOver_Headless)->UseManualTime()->Iterations(headless_runs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRss)->UseManualTime()->Iterations(1);

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

void print_summary() {
    const figures& f = found;
    std::printf("\nWindow figures beside their anchors (medians, this run):\n");
    if (f.bare_key_ms > 0 && f.xlib_key_ms > 0)
        std::printf("  key -> present:   drill %.2f ms (p95 %.2f), bare Xlib floor %.2f ms (p95 %.2f): %.2f x / %.2f x "
                    "(aim <= 1.3, %s); bare SDL program %.2f ms (p95 %.2f): %.2f x / %.2f x (aim <= 0.5, %s); "
                    "missed %d / %d\n",
                    f.rudatype_key_ms, f.rudatype_key_p95_ms, f.xlib_key_ms, f.xlib_key_p95_ms,
                    f.rudatype_key_ms / f.xlib_key_ms, f.rudatype_key_p95_ms / f.xlib_key_p95_ms,
                    verdict(f.rudatype_key_ms <= 1.3 * f.xlib_key_ms && f.rudatype_key_p95_ms <= 1.3 * f.xlib_key_p95_ms),
                    f.bare_key_ms, f.bare_key_p95_ms, f.rudatype_key_ms / f.bare_key_ms,
                    f.rudatype_key_p95_ms / f.bare_key_p95_ms,
                    verdict(f.rudatype_key_ms <= 0.5 * f.bare_key_ms && f.rudatype_key_p95_ms <= 0.5 * f.bare_key_p95_ms),
                    f.rudatype_missed, f.bare_missed);
    if (f.smooth_key_ms > 0 && f.xlib_key_ms > 0)
        std::printf("  smoothly scaled:  drill %.2f ms (p95 %.2f): %.2f x / %.2f x the bare Xlib floor\n", f.smooth_key_ms,
                    f.smooth_key_p95_ms, f.smooth_key_ms / f.xlib_key_ms, f.smooth_key_p95_ms / f.xlib_key_p95_ms);
    if (f.re_creation_ms > 0)
        std::printf("  rudo -> ruda:     %.1f ms to the drill's first frame (%.1f frames), a window re-created %.1f ms: "
                    "%.2f x (aim <= 0.3 and <= 12 ms, %s)\n",
                    f.hand_over_ms, f.hand_over_frames, f.re_creation_ms, f.hand_over_ms / f.re_creation_ms,
                    verdict(f.hand_over_ms <= 0.3 * f.re_creation_ms && f.hand_over_ms <= 12));
    if (f.do_nothing_ms > 0)
        std::printf("  headless rudo -> ruda: %.2f ms (session with the drill %.2f ms, menu alone %.2f ms), "
                    "%.1f x starting /bin/true (%.2f ms) (aim <= 5 ms, %s)\n",
                    f.headless_hand_over_ms, f.headless_with_drill_ms, f.headless_menu_ms,
                    f.headless_hand_over_ms / f.do_nothing_ms, f.do_nothing_ms, verdict(f.headless_hand_over_ms <= 5));
    if (f.bare_rss_mb > 0)
        std::printf("  peak RSS:         program %.1f MB + display %.1f MB = %.1f MB, %.2f x the bare SDL program "
                    "(%.1f MB) (aim <= 16 MB, %s); headless %.1f MB (aim <= 4 MB, %s)\n",
                    f.program_rss_mb, f.display_rss_mb, f.program_rss_mb + f.display_rss_mb,
                    (f.program_rss_mb + f.display_rss_mb) / f.bare_rss_mb, f.bare_rss_mb,
                    verdict(f.program_rss_mb + f.display_rss_mb <= 16), f.headless_rss_mb,
                    verdict(f.headless_rss_mb <= 4));
}

}  // namespace

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) give_up("cannot find its own folder");
    self[length] = '\0';
    bench_dir = std::filesystem::path(self).parent_path();
    char folder[] = "/tmp/window-bench-XXXXXX";
    if (!mkdtemp(folder)) give_up("no temporary folder");
    work_dir = folder;
    XSetErrorHandler(ignore_x_error);
    start_xvfb();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary();
    stop_xvfb();
    std::filesystem::remove_all(work_dir);
    return 0;
}
