// The terminal back end's frame built into one buffer as escape sequences and UTF-8: the whole
// screen, and one changed cell; each beside a memcpy of the same number of bytes measured in the
// same run ("x_memcpy": how many copies one frame costs).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/reference_timing.h"
#include "platform/machine/machine.h"
#include "platform/terminal/terminal_frame.h"

namespace {

machine_planes machine;
damage_marks damage;

// Half the cells full-width, in changing colours, over graphics with boxes and patterns: about
// what the menu shows.
void set_up_busy_screen() {
    reset_planes(machine, damage);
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
    mark_changed(damage);
}

void report_beside_memcpy(benchmark::State& state, double start, size_t bytes) {
    const double each = (now_seconds() - start) / static_cast<double>(state.iterations());
    const double copy = memcpy_seconds(bytes);
    state.counters["us"] = each * 1e6;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["memcpy_us"] = copy * 1e6;
    state.counters["x_memcpy"] = each / copy;
}

terminal_frame frame;
const terminal_traits tmux_like = {width_one, width_one, false, false};

// The whole frame painted again (as after a resize), into the buffer, not its write; beside a
// copy of as many bytes as it holds. In characters, in sixels (xterm's 6 x 13 cells) and in
// kitty images; for the pixels every other text row is left blank, so that they show.
void BM_TerminalFullRedraw(benchmark::State& state) {
    set_up_busy_screen();
    if (state.range(0) != pixels_none) {
        for (int row = 1; row < text_rows; row += 2)
            for (text_cell& c : machine.text[row]) c = {' ', 7, cell_single};
        mark_changed(damage);
    }
    terminal_traits traits = tmux_like;
    traits.pixels = static_cast<pixel_protocol>(state.range(0));
    traits.cell_width_px = 6;
    traits.cell_height_px = 13;
    state.SetLabel(traits.pixels == pixels_sixel ? "sixel" : traits.pixels == pixels_kitty ? "kitty" : "cells");
    start_terminal_frame(&frame, traits, 80, 26);
    std::string out;
    out.reserve(1 << 16);
    const double start = now_seconds();
    for (auto _ : state) {
        out.clear();
        repaint_terminal_frame(&frame, 80, 26);
        update_terminal_frame(&frame, machine, damage, "status", &out);
        benchmark::DoNotOptimize(out.data());
    }
    report_beside_memcpy(state, start, out.size());
}
BENCHMARK(BM_TerminalFullRedraw)->Arg(pixels_none)->Arg(pixels_sixel)->Arg(pixels_kitty);

// One text cell changed, as a typed answer changes it: beside a copy of the bytes it sends.
void BM_TerminalOneCellChanged(benchmark::State& state) {
    set_up_busy_screen();
    start_terminal_frame(&frame, tmux_like, 80, 26);
    std::string out;
    update_terminal_frame(&frame, machine, damage, "status", &out);
    uint8_t letter = 0;
    const double start = now_seconds();
    for (auto _ : state) {
        out.clear();
        machine.text[12][41].byte = static_cast<uint8_t>('a' + (letter++ & 15));
        mark_text_rows(damage, 13, 13);
        update_terminal_frame(&frame, machine, damage, "status", &out);
        benchmark::DoNotOptimize(out.data());
    }
    report_beside_memcpy(state, start, out.size());
}
BENCHMARK(BM_TerminalOneCellChanged);

}  // namespace

BENCHMARK_MAIN();
