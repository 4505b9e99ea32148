// The clock and the references that every benchmark sets its figures beside, measured in the
// same run: these machines are noisy, so only ratios taken in one run mean anything. Each
// reference is the median over batches, which a stray pause in one batch does not move.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/compose.h"
#include "platform/machine.h"

// Seconds on a clock that only goes forward.
inline double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median time of one run of work, over batches of runs_per_batch runs.
template <typename work>
double median_seconds(int batches, int runs_per_batch, work one_run) {
    std::vector<double> times;
    for (int batch = 0; batch < batches; ++batch) {
        const double start = now_seconds();
        for (int i = 0; i < runs_per_batch; ++i) one_run();
        times.push_back((now_seconds() - start) / runs_per_batch);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// One memcpy of bytes.
inline double memcpy_seconds(size_t bytes) {
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    return median_seconds(21, 50, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    });
}

// One RGB frame composed from the machine's screen as it stands.
inline double compose_seconds(const machine_state& m) {
    static std::vector<uint8_t> frame(static_cast<size_t>(screen_width_px) * screen_height_px * 3);
    return median_seconds(15, 20, [&m] {
        compose_frame_rgb(planes_of(m), frame.data(), true);
        benchmark::ClobberMemory();
    });
}
