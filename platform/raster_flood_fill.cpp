// Flood fill in two passes over bitmaps of the plane, one bit per pixel, 64 to a word. The first
// pass finds the region: a bit for every pixel that is not of the boundary colour, then a span
// fill that takes whole runs of such bits at a time and clears them as it reaches them. Only
// then does the second pass paint what was reached, through the pattern, eight pixels at a time;
// so what the fill paints can never change the region it finds.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/raster_paint.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int words_per_row = screen_width_px / 64;
static_assert(screen_width_px % 64 == 0, "rows are whole words of bits");

using row_bits = uint64_t[words_per_row];

row_bits open_pixels[screen_height_px];  // not of the boundary colour
row_bits unreached[screen_height_px];    // open and not yet reached by the fill

struct seed {
    int16_t x, y;
};
std::vector<seed> seeds;  // kept between fills so that its room is reused

// Bit i set when pixel i of the 64 from p has the colour.
uint64_t pixels_of_colour(const uint8_t* p, uint8_t colour) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    __m128i wanted = _mm_set1_epi8(static_cast<char>(colour));
    for (int i = 0; i < 4; ++i) {
        __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        uint64_t match = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, wanted)));
        bits |= match << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i) bits |= uint64_t{p[i] == colour} << i;
#endif
    return bits;
}

void find_open_pixels(int boundary) {
    for (int y = 0; y < screen_height_px; ++y)
        for (int w = 0; w < words_per_row; ++w)
            open_pixels[y][w] = boundary < 0 || boundary > 255
                                    ? ~uint64_t{0}
                                    : ~pixels_of_colour(&machine.graphics[y][64 * w], static_cast<uint8_t>(boundary));
    std::memcpy(unreached, open_pixels, sizeof unreached);
}

bool bit_set(const row_bits& row, int x) { return row[x >> 6] >> (x & 63) & 1; }

// The first and last bit of the run of set bits through x (which is set).
int run_start(const row_bits& row, int x) {
    int w = x >> 6, b = x & 63;
    int ones = std::countl_zero(~(row[w] << (63 - b)));
    if (ones <= b) return x - ones + 1;
    for (--w; w >= 0; --w)
        if (row[w] != ~uint64_t{0}) return 64 * w + 64 - std::countl_zero(~row[w]);
    return 0;
}

int run_end(const row_bits& row, int x) {
    int w = x >> 6, b = x & 63;
    int ones = std::countr_zero(~(row[w] >> b));
    if (ones < 64 - b) return x + ones - 1;
    for (++w; w < words_per_row; ++w)
        if (row[w] != ~uint64_t{0}) return 64 * w + std::countr_zero(~row[w]) - 1;
    return screen_width_px - 1;
}

// Bits first to last of a word w, as a mask.
uint64_t span_mask(int w, int first, int last) {
    int lo = std::max(first - 64 * w, 0), hi = std::min(last - 64 * w, 63);
    return (~uint64_t{0} << lo) & (~uint64_t{0} >> (63 - hi));
}

void take_run(row_bits& row, int first, int last) {
    for (int w = first >> 6; w <= last >> 6; ++w) row[w] &= ~span_mask(w, first, last);
}

// One seed for each run of unreached pixels of row y between first and last.
void seed_runs(int y, int first, int last) {
    uint64_t previous_top = 0;
    for (int w = first >> 6; w <= last >> 6; ++w) {
        uint64_t bits = unreached[y][w] & span_mask(w, first, last);
        uint64_t starts = bits & ~((bits << 1) | previous_top);
        previous_top = bits >> 63;
        for (; starts; starts &= starts - 1)
            seeds.push_back({static_cast<int16_t>(64 * w + std::countr_zero(starts)), static_cast<int16_t>(y)});
    }
}

void paint_reached(int top, int bottom) {
    uint64_t colour = raster_colour() * uint64_t{0x0101010101010101};
    for (int y = top; y <= bottom; ++y) {
        uint64_t pattern = pattern_pixel_bits(y) * uint64_t{0x0101010101010101};
        uint8_t* row = machine.graphics[y];
        for (int w = 0; w < words_per_row; ++w) {
            uint64_t paint = open_pixels[y][w] & ~unreached[y][w] & pattern;
            for (int group = 0; paint && group < 8; ++group, paint >>= 8) {
                uint64_t mask = bytes_of_bits(static_cast<uint8_t>(paint));
                if (!mask) continue;
                uint8_t* at = row + 64 * w + 8 * group;
                uint64_t pixels;
                std::memcpy(&pixels, at, 8);
                pixels = (pixels & ~mask) | (colour & mask);
                std::memcpy(at, &pixels, 8);
            }
        }
    }
}

}  // namespace

void raster_flood_fill(int x, int y, int boundary) {
    if (plane_pixel(x, y) < 0 || plane_pixel(x, y) == boundary) return;
    find_open_pixels(boundary);
    int top = y, bottom = y;
    seeds.clear();
    seeds.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    while (!seeds.empty()) {
        seed s = seeds.back();
        seeds.pop_back();
        row_bits& row = unreached[s.y];
        if (!bit_set(row, s.x)) continue;
        int first = run_start(row, s.x), last = run_end(row, s.x);
        take_run(row, first, last);
        top = std::min<int>(top, s.y);
        bottom = std::max<int>(bottom, s.y);
        if (s.y > 0) seed_runs(s.y - 1, first, last);
        if (s.y + 1 < screen_height_px) seed_runs(s.y + 1, first, last);
    }
    paint_reached(top, bottom);
    machine_changed();
}
