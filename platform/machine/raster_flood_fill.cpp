// Flood fill in two passes. The first finds the region on a map of the bitmap, one bit per
// pixel, 64 to a word, set for the pixels not of the boundary colour that the fill has not
// reached yet: a span fill takes whole runs of such bits at a time, clears them as it reaches
// them, and notes each run. Only then does the second pass paint the runs, through the pattern;
// so what the fill paints can never change the region it finds.
//
// The bitmap is made word by word as the fill first looks at a word, so a fill costs what the
// region it reaches and its rim cost, not the whole bitmap: a box's inside reads the words under
// the box and no others. The bitmap, the seed list and the runs are scratch room, reused from
// fill to fill; nothing in them outlasts a fill.
//
// A fill whose region the shape just drawn or the pixels around the seed already show (the
// inside of a ring, of a rectangle) is painted without the search: raster_known_fills.cpp.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/machine/raster.h"
#include "platform/machine/raster_known_fills.h"
#include "platform/machine/raster_paint.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

static_assert(bitmap_width_step % 64 == 0, "rows are whole words of bits");
static_assert(bitmap_width_limit / 64 <= 16, "a row's made words are marked in 16 bits");

// The bitmap and boundary of the fill under way, and its rows' words.
const bitmap* plane;
int boundary_colour;
int words_per_row;
int height;

std::vector<uint64_t> unreached_words;  // not of the boundary colour and not yet reached
std::vector<uint16_t> made_words;       // bit w: word w of the row's bitmap is made

uint64_t* unreached(int y) { return unreached_words.data() + static_cast<size_t>(y) * words_per_row; }

struct seed {
    int16_t x, y;
};
std::vector<seed> seeds;  // kept between fills so that their room is reused

struct reached_run {
    int16_t y, first, last;
};
std::vector<reached_run> reached_runs;

// The open bits of words first to last of row y: pixel i of word w is open when it does not have
// the boundary colour. A boundary that no pixel can have leaves every pixel open.
void open_bits_plain(int y, int first, int last) {
    for (int w = first; w <= last; ++w) {
        const uint8_t* p = bitmap_row(*plane, y) + 64 * w;
        uint64_t bits = 0;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(boundary_colour));
        for (int i = 0; i < 4; ++i) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            bits |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, wanted)))} << (16 * i);
        }
#else
        for (int i = 0; i < 64; ++i) bits |= uint64_t{p[i] == boundary_colour} << i;
#endif
        unreached(y)[w] = ~bits;
    }
}

#if defined(__x86_64__)
// The same with 32 pixels to a comparison, on processors that have them.
__attribute__((target("avx2"))) void open_bits_avx2(int y, int first, int last) {
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(boundary_colour));
    for (int w = first; w <= last; ++w) {
        const uint8_t* p = bitmap_row(*plane, y) + 64 * w;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const uint64_t matches = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted))) |
                                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)))}
                                     << 32;
        unreached(y)[w] = ~matches;
    }
}
#endif

void (*const open_bits)(int, int, int) =
#if defined(__x86_64__)
    __builtin_cpu_supports("avx2") ? open_bits_avx2 :
#endif
                                   open_bits_plain;

// Makes the words first to last of row y's bitmap that are not made yet this fill (a made word
// holds what the fill reached of it and is not made again), each run of them in one go.
inline void make_words(int y, int first, int last) {
    const unsigned wanted = (2u << last) - (1u << first);
    unsigned missing = wanted & ~unsigned{made_words[y]};
    if (!missing) return;
    made_words[y] = static_cast<uint16_t>(made_words[y] | wanted);
    while (missing) {
        const int from = std::countr_zero(missing);
        const int to = from + std::countr_one(missing >> from) - 1;
        if (boundary_colour < 0 || boundary_colour > 255)
            for (int w = from; w <= to; ++w) unreached(y)[w] = ~uint64_t{0};
        else
            open_bits(y, from, to);
        missing &= ~((2u << to) - (1u << from));
    }
}

inline void make_word(int y, int w) { make_words(y, w, w); }

bool bit_set(const uint64_t* row, int x) { return row[x >> 6] >> (x & 63) & 1; }

// The first and last bit of the run of unreached bits of row y through x (which is set); the
// words it runs into are made on the way.
int run_start(int y, int x) {
    const uint64_t* row = unreached(y);
    int w = x >> 6, b = x & 63;
    int ones = std::countl_zero(~(row[w] << (63 - b)));
    if (ones <= b) return x - ones + 1;
    for (--w; w >= 0; --w) {
        make_word(y, w);
        if (row[w] != ~uint64_t{0}) return 64 * w + 64 - std::countl_zero(~row[w]);
    }
    return 0;
}

int run_end(int y, int x) {
    const uint64_t* row = unreached(y);
    int w = x >> 6, b = x & 63;
    int ones = std::countr_zero(~(row[w] >> b));
    if (ones < 64 - b) return x + ones - 1;
    for (++w; w < words_per_row; ++w) {
        make_word(y, w);
        if (row[w] != ~uint64_t{0}) return 64 * w + std::countr_zero(~row[w]) - 1;
    }
    return plane->width_px - 1;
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

const uint64_t no_pixels[bitmap_width_limit / 64] = {};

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
    uint64_t* row = unreached(y);
    const bool has_above = y > 0, has_below = y + 1 < height;
    const uint64_t* above = has_above ? unreached(y - 1) : no_pixels;
    const uint64_t* below = has_below ? unreached(y + 1) : no_pixels;
    uint64_t above_top = 0, below_top = 0;
    if (has_above) make_words(y - 1, s.first_word, s.last_word);
    if (has_below) make_words(y + 1, s.first_word, s.last_word);
    for (int w = s.first_word; w <= s.last_word; ++w) {
        uint64_t mask = word_mask(s, w);
        row[w] &= ~mask;
        uint64_t starts_above = run_starts(above[w] & mask, above_top);
        uint64_t starts_below = run_starts(below[w] & mask, below_top);
        if (starts_above) push_seeds(starts_above, w, y - 1);
        if (starts_below) push_seeds(starts_below, w, y + 1);
    }
}

}  // namespace

void raster_flood_fill(painter& p, int x, int y, int boundary) {
    if (bitmap_pixel(p.target, x, y) < 0 || bitmap_pixel(p.target, x, y) == boundary) return;
    if (fill_known_region(p, x, y, boundary)) return;
    plane = &p.target;
    boundary_colour = boundary;
    words_per_row = p.target.width_px / 64;
    height = p.target.height_px;
    unreached_words.resize(static_cast<size_t>(height) * words_per_row);
    made_words.assign(static_cast<size_t>(height), 0);
    make_word(y, x >> 6);
    int top = y, bottom = y;
    seeds.clear();
    reached_runs.clear();
    seeds.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    while (!seeds.empty()) {
        seed s = seeds.back();
        seeds.pop_back();
        if (!bit_set(unreached(s.y), s.x)) continue;
        const int first = run_start(s.y, s.x), last = run_end(s.y, s.x);
        take_run(s.y, words_of(first, last));
        reached_runs.push_back({s.y, static_cast<int16_t>(first), static_cast<int16_t>(last)});
        top = std::min<int>(top, s.y);
        bottom = std::max<int>(bottom, s.y);
    }
    for (const reached_run& run : reached_runs) fill_run(p, run.y, run.first, run.last);
    painted_rows(p, top, bottom);
}
