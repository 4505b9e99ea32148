// Drawing the keyboard picture, which the window, the page and the snapshots do whenever the
// awaited character, a held key or a lock changed: beside a memcpy of the picture's bytes and
// the compose of one 640 x 400 frame, both timed in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/reference_timing.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyboard_picture.h"

namespace {

machine_planes machine;
damage_marks damage;

// A drill's questions one after the other: each picture lights another key, some with SHIFT,
// some with the kana lock to turn.
void BM_KeyboardPictureDraw(benchmark::State& state) {
    std::vector<uint32_t> pixels(static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height);
    const int questions[] = {'a', 'Q', 0xC1 /* ﾁ */, '@', '\r', 0xAF /* ｯ */, '7', '?'};
    const picture_layout layout = static_cast<picture_layout>(state.range(0));
    size_t next = 0;
    const double start = now_seconds();
    for (auto _ : state) {
        draw_keyboard_picture({layout, questions[next++ % std::size(questions)], kana_locked}, pixels.data());
        benchmark::ClobberMemory();
    }
    const double picture_seconds = (now_seconds() - start) / static_cast<double>(state.iterations());
    const double copy_seconds = memcpy_seconds(pixels.size() * sizeof pixels[0]);
    reset_planes(machine, damage);
    const double frame_seconds = compose_seconds(machine);
    state.counters["memcpy_us"] = copy_seconds * 1e6;
    state.counters["x_memcpy"] = picture_seconds / copy_seconds;
    state.counters["x_frame_compose"] = picture_seconds / frame_seconds;
}
BENCHMARK(BM_KeyboardPictureDraw)->Arg(picture_pc98)->Arg(picture_us_host)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
