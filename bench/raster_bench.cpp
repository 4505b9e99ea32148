// Speed of the fills beside a copy of the same number of bytes: a whole-screen flood fill and a
// whole-screen rectangle through the cross pattern of the menu's middle, each against memcpy of
// the 256,000-byte plane, measured in the same run. The flood fill aims at 6 times the copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/machine/machine.h"
#include "platform/machine/raster.h"

namespace {

machine_planes machine;
damage_marks damage;
painter paint{bitmap_of(machine), &damage};

constexpr uint8_t cross[8] = {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00};

void cross_on_cleared_plane() {
    reset_planes(machine, damage);
    reset_painter(paint);
    paint.has_fill_pattern = true;
    std::memcpy(paint.fill_pattern, cross, sizeof cross);
    paint.draw_colour = 4;
}

void BM_memcpy_plane(benchmark::State& state) {
    static uint8_t source[screen_height_px][screen_width_px], target[screen_height_px][screen_width_px];
    std::memset(source, 2, sizeof source);
    for (auto _ : state) {
        std::memcpy(target, source, sizeof target);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof target));
}
BENCHMARK(BM_memcpy_plane);

// The pixels a fill through the cross pattern paints on the whole plane: those of the pattern's
// set bits in every block of 8 by 8.
int64_t cross_pixels_on_plane() {
    int64_t bits = 0;
    for (uint8_t row : cross) bits += std::popcount(row);
    return bits * (screen_width_px / 8) * (screen_height_px / 8);
}

// Colour 4 over a plane with no pixel of boundary colour 2: every fill covers the whole screen
// and leaves the plane as it found it, so each one does the same work. The plane is looked at
// after the timing to show that the fill did reach all of it.
void BM_flood_fill_whole_screen_cross(benchmark::State& state) {
    cross_on_cleared_plane();
    for (auto _ : state) {
        raster_flood_fill(paint, 320, 200, 2);
        benchmark::ClobberMemory();
    }
    int64_t painted = 0;
    for (const auto& row : machine.graphics) painted += std::count(std::begin(row), std::end(row), uint8_t{4});
    if (painted != cross_pixels_on_plane()) state.SkipWithError("the fill did not paint the whole plane");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof machine.graphics));
}
BENCHMARK(BM_flood_fill_whole_screen_cross);

void BM_rectangle_fill_whole_screen_cross(benchmark::State& state) {
    cross_on_cleared_plane();
    for (auto _ : state) {
        raster_rectangle(paint, draw_filled, 0, 0, screen_width_px - 1, screen_height_px - 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof machine.graphics));
}
BENCHMARK(BM_rectangle_fill_whole_screen_cross);

// Keeps the fastest time per iteration of every benchmark, for the ratios printed at the end.
struct ratio_reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> seconds_per_iteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            double t = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto [it, added] = seconds_per_iteration.emplace(run.benchmark_name(), t);
            if (!added && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& times = reporter.seconds_per_iteration;
    auto reference = times.find("BM_memcpy_plane");
    if (reference == times.end() || reference->second <= 0) return 0;
    std::printf("\nReference: memcpy of the plane (%zu bytes) %.2f us\n", sizeof machine.graphics,
                reference->second * 1e6);
    for (const char* name : {"BM_flood_fill_whole_screen_cross", "BM_rectangle_fill_whole_screen_cross"}) {
        auto it = times.find(name);
        if (it != times.end())
            std::printf("%-40s %8.2f us  %5.1f x memcpy\n", name, it->second * 1e6, it->second / reference->second);
    }
    benchmark::Shutdown();
    return 0;
}
