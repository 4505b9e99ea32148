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

#include "platform/machine/compose.h"
#include "platform/machine/machine.h"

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

// The copy every figure is set beside is made between two static buffers that both start on a
// page, so that its speed does not hang on where the heap put them: two vectors 16 bytes out of
// step copy a frame a good deal slower, and 8 bytes out of step many times slower on some
// processors, which would flatter every ratio taken against them.
constexpr size_t reference_alignment = 4096;
constexpr size_t reference_bytes_limit = size_t{4} << 20;  // a frame at twice the screen's size

struct alignas(reference_alignment) reference_buffer {
    uint8_t bytes[reference_bytes_limit];
};

inline reference_buffer reference_from, reference_to;

// One copy of bytes (at most reference_bytes_limit) between the reference buffers.
inline void aligned_copy(size_t bytes) { std::memcpy(reference_to.bytes, reference_from.bytes, bytes); }

// The time of one aligned copy of bytes, in cache (the buffers are warmed first).
inline double memcpy_seconds(size_t bytes) {
    if (bytes > reference_bytes_limit) bytes = reference_bytes_limit;
    std::memset(reference_from.bytes, 0x5A, bytes);
    std::memset(reference_to.bytes, 0, bytes);
    return median_seconds(21, 50, [bytes] {
        aligned_copy(bytes);
        benchmark::ClobberMemory();
    });
}

// How the reference copy is made, for the line that reports it.
inline const char* reference_copy_kind() { return "memcpy between static buffers aligned to 4096 bytes"; }

// One RGB frame composed from the planes as they stand.
inline double compose_seconds(const machine_planes& m) {
    static std::vector<uint8_t> frame(static_cast<size_t>(screen_width_px) * screen_height_px * 3);
    return median_seconds(15, 20, [&m] {
        compose_frame_rgb(planes_of(m), frame.data(), true);
        benchmark::ClobberMemory();
    });
}
