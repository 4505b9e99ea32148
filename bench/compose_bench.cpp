// Composing one frame from the planes, beside a memcpy of the same number of output bytes.
// Each compose benchmark times the copy in the same run and reports how many copies one frame
// costs (the "x_memcpy" counter); the frame should stay within about three.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/reference_timing.h"
#include "platform/machine/compose.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_plane.h"

namespace {

machine_planes machine;
damage_marks damage;

constexpr size_t rgb_frame_bytes = screen_width_px * screen_height_px * 3;
constexpr size_t xrgb_frame_bytes = screen_width_px * screen_height_px * 4;

// The graphics full of a pattern, and half the text plane full of double-byte characters in
// every attribute, some reversed and some blinking.
void set_up_busy_screen() {
    reset_planes(machine, damage);
    machine.graphics_shown = true;
    for (int y = 0; y < screen_height_px; ++y)
        for (int x = 0; x < screen_width_px; ++x) machine.graphics[y][x] = static_cast<uint8_t>((x / 7 + y / 5) % 8);
    const std::string characters = "漢字練習仮名文字列左手右手";
    for (int row = 1; row <= text_rows; ++row) {
        text_set_position(machine, damage, row, row % 2 ? 1 : 41);
        text_set_attribute(machine, damage, row % 32);
        for (int i = 0; i < 20; ++i) {
            const size_t at = (2 * (row + i)) % characters.size();
            text_write(machine, damage, characters.data() + at, 2);
        }
    }
}

template <typename compose_one>
void run_compose(benchmark::State& state, size_t frame_bytes, compose_one compose) {
    set_up_busy_screen();
    bool blink_visible = true;
    const double start = now_seconds();
    for (auto _ : state) {
        compose(blink_visible);
        benchmark::ClobberMemory();
    }
    const double frame_seconds = (now_seconds() - start) / static_cast<double>(state.iterations());
    const double copy_seconds = memcpy_seconds(frame_bytes);
    state.counters["memcpy_us"] = copy_seconds * 1e6;
    state.counters["x_memcpy"] = frame_seconds / copy_seconds;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes));
}

void BM_ComposeFrameRgb(benchmark::State& state) {
    std::vector<uint8_t> out(rgb_frame_bytes);
    run_compose(state, rgb_frame_bytes,
                [&](bool blink_visible) { compose_frame_rgb(planes_of(machine), out.data(), blink_visible); });
}

void BM_ComposeFrameXrgb(benchmark::State& state) {
    std::vector<uint32_t> out(screen_width_px * screen_height_px);
    run_compose(state, xrgb_frame_bytes,
                [&](bool blink_visible) { compose_frame_xrgb(planes_of(machine), out.data(), blink_visible); });
}

// The reference itself, as every ratio takes it (reference_timing.h).
void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    memcpy_seconds(bytes);
    for (auto _ : state) {
        aligned_copy(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(reference_copy_kind());
}

}  // namespace

BENCHMARK(BM_ComposeFrameRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFrameXrgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Arg(rgb_frame_bytes)->Arg(xrgb_frame_bytes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
