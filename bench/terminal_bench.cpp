// The terminal back end's frame: the whole text plane built into one buffer as escape sequences
// and UTF-8, beside a memcpy of the same number of bytes measured in the same run ("x_memcpy":
// how many copies one frame costs). A full redraw should stay near 100 us.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reference_timing.h"
#include "platform/machine.h"
#include "platform/terminal/terminal_frame.h"

namespace {

machine_state machine;

// Half the cells full-width, in changing colours, over graphics with boxes and patterns: about
// what the menu shows.
void set_up_busy_screen() {
    reset_machine(machine);
    machine.graphics_shown = true;
    const char* kanji = "漢字仮名文字列練習";
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; column += 2) {
            uint8_t attribute = static_cast<uint8_t>(1 + (row + column / 16) % 7);
            if ((column / 2) % 2 == 0) {
                const char* c = kanji + ((row + column) % 9) * 2;
                machine.text[row][column] = {static_cast<uint8_t>(c[0]), attribute, cell_lead};
                machine.text[row][column + 1] = {static_cast<uint8_t>(c[1]), attribute, cell_trail};
            } else {
                machine.text[row][column] = {static_cast<uint8_t>('A' + row), attribute, cell_single};
                machine.text[row][column + 1] = {static_cast<uint8_t>('a' + row), attribute, cell_single};
            }
        }
    }
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x)
            machine.graphics[y][x] = static_cast<uint8_t>((x / 64 + y / 80) % 3 == 0 ? (x / 64) % 8
                                                          : ((x ^ y) & 1)          ? blue
                                                                                   : black);
    machine_changed(machine);
}

void report_beside_memcpy(benchmark::State& state, double start, size_t bytes) {
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    const double copy = memcpy_seconds(bytes);
    state.counters["us"] = each * 1e6;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["memcpy_us"] = copy * 1e6;
    state.counters["x_memcpy"] = each / copy;
}

// The whole frame into the buffer, not its write; beside a copy of as many bytes as it holds.
void BM_TerminalFrameBuild(benchmark::State& state) {
    set_up_busy_screen();
    std::string frame;
    frame.reserve(1 << 16);
    const double start = now_seconds();
    for (auto _ : state) {
        frame.clear();
        build_terminal_frame(machine, &frame, 80, 25, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
    report_beside_memcpy(state, start, frame.size());
}
BENCHMARK(BM_TerminalFrameBuild);

// The backgrounds alone, which read every pixel once: beside a copy of the graphics plane.
void BM_TerminalCellBackgrounds(benchmark::State& state) {
    set_up_busy_screen();
    uint8_t backgrounds[text_rows][text_columns];
    const double start = now_seconds();
    for (auto _ : state) {
        approximate_cell_backgrounds(machine, backgrounds);
        benchmark::DoNotOptimize(backgrounds);
    }
    report_beside_memcpy(state, start, sizeof machine.graphics);
}
BENCHMARK(BM_TerminalCellBackgrounds);

}  // namespace

BENCHMARK_MAIN();
