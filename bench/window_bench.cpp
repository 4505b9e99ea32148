// The window back end under X (Xvfb is started when no display is set): a key typed on the host
// to the frame that shows its effect on the screen, and the hand-over of the window to the next
// program, both beside references measured in the same run.
#if __has_include(<SDL_scancode.h>)  // the window back end is built

#include <SDL_scancode.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/reference_timing.h"
#include "platform/backend.h"
#include "platform/compose.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/window/window_backend.h"
#include "screen/screen_machine.h"

namespace {

machine_state& machine = screen_machine();

double now_ns() { return now_seconds() * 1e9; }

const char* self_path;
double frame_copy_ns;   // the reference: one 640 x 400 XRGB frame copied
double compose_ns;      // our own part of every frame: composing it
double fork_exec_ns;    // the reference of the hand-over: the next program started, doing nothing
std::vector<uint32_t> frame_a(screen_width_px * screen_height_px), frame_b(frame_a.size());

void open_window_once() {
    static bool opened = false;
    if (opened) return;
    platform_open_with(machine, &window_backend);
    machine.graphics_shown = true;
    opened = true;
}

void show_typed(uint16_t code) {
    text_cell& cell = machine.text[0][0];
    cell.byte = static_cast<uint8_t>(code & 0x7F) | 0x40;
    cell.attribute = white;
    machine_changed(machine);
}

void BM_FrameCopy(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(frame_b.data(), frame_a.data(), frame_a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(frame_b.data());
        benchmark::ClobberMemory();
    }
    frame_copy_ns = memcpy_seconds(frame_a.size() * sizeof(uint32_t)) * 1e9;
    state.counters["frame_copy_us"] = frame_copy_ns / 1000;
}

void BM_ComposeFrame(benchmark::State& state) {
    double start = now_ns();
    int64_t n = 0;
    for (auto _ : state) {
        compose_frame_xrgb(planes_of(machine), frame_a.data(), true);
        benchmark::DoNotOptimize(frame_a.data());
        ++n;
    }
    compose_ns = (now_ns() - start) / double(n);
    state.counters["frame_copy_us"] = frame_copy_ns / 1000;
    state.counters["x_frame_copy"] = compose_ns / frame_copy_ns;
}

// The display is told to act as if A was typed; the program reads the key, changes a cell, and
// waits until the display reports that frame shown: the whole way of a key but the X server's.
void BM_KeyToFramePresented(benchmark::State& state) {
    open_window_once();
    window_show_frame_now();
    double start = now_ns(), sdl_ns = 0;
    int64_t n = 0;
    for (auto _ : state) {
        window_inject_key(SDL_SCANCODE_A);
        key_press press = platform_read_key();
        show_typed(static_cast<uint16_t>(press.code + n));
        sdl_ns += 1000.0 * window_show_frame_now();
        ++n;
    }
    double ns = (now_ns() - start) / double(n);
    // Our own work: everything but SDL's update, copy and present.
    double own_ns = ns - sdl_ns / double(n);
    state.counters["own_us"] = own_ns / 1000;
    state.counters["sdl_us"] = sdl_ns / double(n) / 1000;
    state.counters["own_x_frame_copy"] = own_ns / frame_copy_ns;
    state.counters["own_x_compose"] = own_ns / compose_ns;
}

// The next program (this benchmark again, as a child) takes the connection over from the
// environment and shows its first frame: from the hand-over to that frame on the screen.
void BM_HandOverToFirstFrame(benchmark::State& state) {
    open_window_once();
    window_show_frame_now();
    double total = 0;
    for (auto _ : state) {
        double start = now_ns();
        pid_t child = fork();
        if (child == 0) {
            platform_hand_over();
            execl(self_path, self_path, "--next-program", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        total += now_ns() - start;
        state.SetIterationTime((now_ns() - start) / 1e9);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the next program did not show its frame");
            break;
        }
    }
    if (state.iterations()) {
        state.counters["fork_exec_ms"] = fork_exec_ns / 1e6;
        state.counters["x_fork_exec"] = total / double(state.iterations()) / fork_exec_ns;
    }
}

// The reference for the hand-over: starting the same program that does nothing.
void BM_ForkExecOnly(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        double start = now_ns();
        pid_t child = fork();
        if (child == 0) {
            execl(self_path, self_path, "--do-nothing", static_cast<char*>(nullptr));
            _exit(127);
        }
        waitpid(child, nullptr, 0);
        total += now_ns() - start;
        state.SetIterationTime((now_ns() - start) / 1e9);
    }
    fork_exec_ns = total / double(state.iterations());
}

BENCHMARK(BM_FrameCopy);
BENCHMARK(BM_ComposeFrame);
BENCHMARK(BM_KeyToFramePresented)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ForkExecOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HandOverToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

int next_program() {
    platform_open_with(machine, &window_backend);
    machine.graphics_shown = true;
    std::memset(machine.graphics, blue, sizeof machine.graphics);
    machine_changed(machine);
    window_show_frame_now();
    return 0;
}

pid_t xvfb = 0;

// Xvfb picks a free display number itself and writes it to the pipe.
void start_xvfb_when_needed() {
    if (std::getenv("DISPLAY")) return;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return;
    xvfb = fork();
    if (xvfb == 0) {
        close(pipe_ends[0]);
        if (!freopen("/dev/null", "w", stderr)) _exit(127);
        std::string fd = std::to_string(pipe_ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    char number[16] = {};
    ssize_t got = read(pipe_ends[0], number, sizeof number - 1);
    close(pipe_ends[0]);
    if (got <= 0) {
        std::fputs("window_bench: no DISPLAY and Xvfb did not start\n", stderr);
        std::exit(1);
    }
    std::string name(":");
    name.append(number, static_cast<size_t>(got));
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    setenv("DISPLAY", name.c_str(), 1);
    std::fprintf(stderr, "window_bench: started Xvfb on %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    self_path = argv[0];
    if (argc > 1 && std::strcmp(argv[1], "--next-program") == 0) return next_program();
    if (argc > 1 && std::strcmp(argv[1], "--do-nothing") == 0) return 0;
    start_xvfb_when_needed();
    setenv("RUDATYPE_SCALE", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The display ends when its connection does; give it that moment before X goes.
    window_backend.close();
    usleep(100000);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return 0;
}

#else
#include <cstdio>
int main() {
    std::puts("window_bench: built without the window back end");
    return 0;
}
#endif
