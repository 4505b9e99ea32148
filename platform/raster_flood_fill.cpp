// Flood fill in two passes over bitmaps of the plane, one bit per pixel, 64 to a word. The first
// pass finds the region: a bit for every pixel that is not of the boundary colour, then a span
// fill that takes whole runs of such bits at a time and clears them as it reaches them. Only
// then does the second pass paint what was reached, through the pattern, eight pixels at a time;
// so what the fill paints can never change the region it finds. The bitmaps and the seed list are
// scratch room, reused from fill to fill; nothing in them outlasts a fill.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/raster_paint.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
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

void mark_open_pixels(const machine_state& m, uint8_t boundary) {
    for (int y = 0; y < screen_height_px; ++y)
        for (int w = 0; w < words_per_row; ++w)
            unreached[y][w] = open_pixels[y][w] = ~pixels_of_colour(&m.graphics[y][64 * w], boundary);
}

#if defined(__x86_64__)
// The same with 32 pixels to a comparison, on processors that have them.
__attribute__((target("avx2"))) void mark_open_pixels_avx2(const machine_state& m, uint8_t boundary) {
    __m256i wanted = _mm256_set1_epi8(static_cast<char>(boundary));
    for (int y = 0; y < screen_height_px; ++y)
        for (int w = 0; w < words_per_row; ++w) {
            const uint8_t* p = &m.graphics[y][64 * w];
            __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
            __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
            uint64_t matches = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted))) |
                               uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)))}
                                   << 32;
            unreached[y][w] = open_pixels[y][w] = ~matches;
        }
}
#endif

void find_open_pixels(const machine_state& m, int boundary) {
    if (boundary < 0 || boundary > 255) {
        std::memset(open_pixels, 0xFF, sizeof open_pixels);
        std::memset(unreached, 0xFF, sizeof unreached);
        return;
    }
#if defined(__x86_64__)
    static const bool has_avx2 = __builtin_cpu_supports("avx2");
    if (has_avx2) return mark_open_pixels_avx2(m, static_cast<uint8_t>(boundary));
#endif
    mark_open_pixels(m, static_cast<uint8_t>(boundary));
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

// The words holding bits first to last, with the masks of the first and the last word.
struct word_span {
    int first_word, last_word;
    uint64_t first_mask, last_mask;
};

word_span words_of(int first, int last) {
    word_span s{first >> 6, last >> 6, ~uint64_t{0} << (first & 63), ~uint64_t{0} >> (63 - (last & 63))};
    if (s.first_word == s.last_word) s.first_mask = s.last_mask = s.first_mask & s.last_mask;
    return s;
}

uint64_t word_mask(const word_span& s, int w) {
    return (w == s.first_word ? s.first_mask : ~uint64_t{0}) & (w == s.last_word ? s.last_mask : ~uint64_t{0});
}

const row_bits no_pixels = {};

// The bits of a word that start a run; top_of_previous is the last bit of the word before, so
// that a run going on from it does not start again.
uint64_t run_starts(uint64_t bits, uint64_t& top_of_previous) {
    uint64_t starts = bits & ~((bits << 1) | top_of_previous);
    top_of_previous = bits >> 63;
    return starts;
}

void push_seeds(uint64_t starts, int w, int y) {
    for (; starts; starts &= starts - 1)
        seeds.push_back({static_cast<int16_t>(64 * w + std::countr_zero(starts)), static_cast<int16_t>(y)});
}

// Marks the run of row y reached and seeds every unreached run touching it in the rows above
// and below, in one pass over its words.
void take_run(int y, const word_span& s) {
    uint64_t* row = unreached[y];
    const uint64_t* above = y > 0 ? unreached[y - 1] : no_pixels;
    const uint64_t* below = y + 1 < screen_height_px ? unreached[y + 1] : no_pixels;
    uint64_t above_top = 0, below_top = 0;
    for (int w = s.first_word; w <= s.last_word; ++w) {
        uint64_t mask = word_mask(s, w);
        row[w] &= ~mask;
        uint64_t starts_above = run_starts(above[w] & mask, above_top);
        uint64_t starts_below = run_starts(below[w] & mask, below_top);
        if (starts_above) push_seeds(starts_above, w, y - 1);
        if (starts_below) push_seeds(starts_below, w, y + 1);
    }
}

void paint_reached(machine_state& m, int top, int bottom) {
    uint64_t colour = raster_colour(m) * uint64_t{0x0101010101010101};
    for (int y = top; y <= bottom; ++y) {
        uint8_t pattern = pattern_pixel_bits(m, y);
        if (!pattern) continue;
        uint64_t pattern_mask = bytes_of_bits(pattern);
        uint8_t* row = m.graphics[y];
        for (int w = 0; w < words_per_row; ++w) {
            uint64_t reached = open_pixels[y][w] & ~unreached[y][w];
            if (reached == ~uint64_t{0}) {
                blend_groups(row + 64 * w, 8, pattern_mask, colour);
                continue;
            }
            for (int group = 0; reached; ++group, reached >>= 8) {
                uint64_t mask = bytes_of_bits(static_cast<uint8_t>(reached & pattern));
                if (mask) blend_groups(row + 64 * w + 8 * group, 1, mask, colour);
            }
        }
    }
}

}  // namespace

void raster_flood_fill(machine_state& m, int x, int y, int boundary) {
    if (plane_pixel(m, x, y) < 0 || plane_pixel(m, x, y) == boundary) return;
    find_open_pixels(m, boundary);
    int top = y, bottom = y;
    seeds.clear();
    seeds.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    while (!seeds.empty()) {
        seed s = seeds.back();
        seeds.pop_back();
        row_bits& row = unreached[s.y];
        if (!bit_set(row, s.x)) continue;
        take_run(s.y, words_of(run_start(row, s.x), run_end(row, s.x)));
        top = std::min<int>(top, s.y);
        bottom = std::max<int>(bottom, s.y);
    }
    paint_reached(m, top, bottom);
    mark_graphics_rows(m, top, bottom);
}
