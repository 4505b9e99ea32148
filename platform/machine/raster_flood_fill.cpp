// Flood fill as a span fill over a map of the bitmap, one bit per pixel, 64 to a word, set for
// the pixels not of the boundary colour that the fill has not reached yet: it takes whole runs of
// such bits at a time, clears them as it reaches them, and paints each run through the pattern
// as it takes it. A run taken leaves its columns in the rows above and below to be looked at
// (a span), and what lies beside the run it was reached from is never looked at again.
//
// The map is made word by word as the fill first looks at a word, so a fill costs what the
// region it reaches and its rim cost, not the whole bitmap: a box's inside reads the words under
// the box and no others. What the fill paints can never change the region it finds: a run lies
// in words of its row that were made before it is painted, and a made word is never read from
// the pixels again. The map and the list of spans are scratch room, reused from fill to fill;
// nothing in them outlasts a fill.
//
// A fill whose region the shape just drawn or the pixels around the seed already show (the
// inside of a ring, of a rectangle) is painted without the search: raster_known_fills.cpp.
#include "platform/machine/raster_flood_fill.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/machine/raster.h"
#include "platform/machine/raster_known_fills.h"
#include "platform/machine/raster_paint.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

static_assert(bitmap_width_step % 64 == 0, "rows are whole words of bits");
static_assert(bitmap_width_limit / 64 <= 16, "a row's made words are marked in 16 bits");

// Columns first to last of row y, to be looked at for unreached runs. They lie beside a run of
// row y - from that covered exactly those columns; from is 0 for the seed's own row.
struct span {
    int32_t y, first, last, from;
};

// The scratch room, kept between fills so that it is reused.
std::vector<uint64_t> unreached_room;
std::vector<uint16_t> made_room;
std::vector<span> spans;

// The fill under way: its painter and bitmap, its boundary, and its map of the bitmap.
struct fill_search {
    painter& paint;
    const uint8_t* pixels;
    int width, height, words_per_row;
    int boundary;
    bool boundary_possible;  // a boundary that no pixel can have leaves every pixel open
    uint64_t* unreached;     // not of the boundary colour and not yet reached, row by row
    uint16_t* made;          // bit w of row y: word w of the row's map is made

    uint64_t* row(int y) const { return unreached + static_cast<ptrdiff_t>(y) * words_per_row; }
};

// The open bits of the 64 pixels from p: bit i is set when pixel i has not the boundary colour.
// The search is built once for each way of finding them, 16 or 32 pixels to a comparison, with
// everything it calls built into it (flatten).
struct open_bits_by_16 {
    [[gnu::always_inline]] static uint64_t of(const uint8_t* p, int boundary) {
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(boundary));
        uint64_t matches = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            matches |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, wanted)))} << (16 * i);
        }
        return ~matches;
#else
        uint64_t open = 0;
        for (int i = 0; i < 64; ++i) open |= uint64_t{p[i] != boundary} << i;
        return open;
#endif
    }

    static bool all_unreached(const uint64_t*) { return false; }

    static void blend(uint8_t* at, int groups, uint64_t mask, uint64_t colour) { blend_groups(at, groups, mask, colour); }
};

#if defined(__x86_64__)
struct open_bits_by_32 {
    [[gnu::target("avx2")]] static uint64_t of(const uint8_t* p, int boundary) {
        const __m256i wanted = _mm256_set1_epi8(static_cast<char>(boundary));
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const uint64_t matches = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted))) |
                                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)))}
                                     << 32;
        return ~matches;
    }

    // Whether the four words from words have every bit set.
    [[gnu::target("avx2")]] static bool all_unreached(const uint64_t* words) {
        const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
        return _mm256_testc_si256(bits, _mm256_set1_epi64x(-1));
    }

    [[gnu::target("avx2")]] static void blend_four(uint8_t* at, __m256i mask, __m256i colour) {
        __m256i* p = reinterpret_cast<__m256i*>(at);
        _mm256_storeu_si256(p, _mm256_blendv_epi8(_mm256_loadu_si256(p), colour, mask));
    }

    // blend_groups (raster_paint.h), eight groups to a step. The mask is 0 or 0xFF in each byte,
    // so a byte blend (which takes the top bit of each mask byte) picks the same bytes.
    [[gnu::target("avx2")]] static void blend(uint8_t* at, int groups, uint64_t mask, uint64_t colour) {
        const __m256i wide_mask = _mm256_set1_epi64x(static_cast<long long>(mask));
        const __m256i wide_colour = _mm256_set1_epi64x(static_cast<long long>(colour));
        int g = 0;
        for (; g + 8 <= groups; g += 8) {
            blend_four(at + 8 * g, wide_mask, wide_colour);
            blend_four(at + 8 * g + 32, wide_mask, wide_colour);
        }
        if (g + 4 <= groups) {
            blend_four(at + 8 * g, wide_mask, wide_colour);
            g += 4;
        }
        blend_groups(at + 8 * g, groups - g, mask, colour);
    }
};

#endif

// Makes the words first to last of row y's map that are not made yet this fill (a made word
// holds what the fill reached of it and is not made again).
template <typename open_bits>
inline void make_words(const fill_search& s, int y, int first, int last) {
    const unsigned wanted = (2u << last) - (1u << first);
    unsigned missing = wanted & ~unsigned{s.made[y]};
    if (!missing) return;
    s.made[y] = static_cast<uint16_t>(s.made[y] | wanted);
    uint64_t* row = s.row(y);
    const uint8_t* pixels = s.pixels + static_cast<ptrdiff_t>(y) * s.width;
    // The missing words in runs, most often one run of them.
    while (missing) {
        const int from = std::countr_zero(missing), to = from + std::countr_one(missing >> from) - 1;
        // Two words a step of the loop, whose own count and jump cost nearly what a word does.
        if (s.boundary_possible)
#pragma GCC unroll 2
            for (int w = from; w <= to; ++w) row[w] = open_bits::of(pixels + 64 * w, s.boundary);
        else
            for (int w = from; w <= to; ++w) row[w] = ~uint64_t{0};
        missing &= ~((2u << to) - (1u << from));
    }
}

template <typename open_bits>
inline void make_word(const fill_search& s, int y, int w) {
    if (!(s.made[y] >> w & 1)) make_words<open_bits>(s, y, w, w);
}

// The first and last bit of the run of unreached bits of row y through x (which is set); the
// words it runs into are made on the way.
template <typename open_bits>
inline int run_start(const fill_search& s, int y, int x) {
    const uint64_t* row = s.row(y);
    int w = x >> 6, b = x & 63;
    int ones = std::countl_zero(~(row[w] << (63 - b)));
    if (ones <= b) return x - ones + 1;
    for (--w; w >= 0; --w) {
        make_word<open_bits>(s, y, w);
        if (row[w] != ~uint64_t{0}) return 64 * w + 64 - std::countl_zero(~row[w]);
    }
    return 0;
}

template <typename open_bits>
inline int run_end(const fill_search& s, int y, int x) {
    const uint64_t* row = s.row(y);
    int w = x >> 6, b = x & 63;
    int ones = std::countr_zero(~(row[w] >> b));
    if (ones < 64 - b) return x + ones - 1;
    for (++w; w < s.words_per_row;) {
        make_word<open_bits>(s, y, w);
        // Across a wide run the words are mostly made already and all unreached: those made are
        // looked at four at a time.
        const int made_end = w + std::countr_one(unsigned{s.made[y]} >> w);
        while (w + 4 <= made_end && open_bits::all_unreached(row + w)) w += 4;
        while (w < made_end && row[w] == ~uint64_t{0}) ++w;
        if (w < made_end) return 64 * w + std::countr_zero(~row[w]) - 1;
    }
    return s.width - 1;
}

// fill_span (raster_paint.h) with the inner groups blended as open_bits blends them.
template <typename open_bits>
inline void paint_run(painter& p, int y, int first, int last) {
    const uint8_t bits = pattern_pixel_bits(p, y);
    if (bits == 0xFF || bits == 0) return fill_span(p, y, first, last);
    const uint64_t pattern = bytes_of_bits(bits);
    const uint64_t colours = raster_colour(p) * uint64_t{0x0101010101010101};
    uint8_t* row = bitmap_row(p.target, y);
    const int first_group = first >> 3, last_group = last >> 3;
    if (first_group == last_group) return fill_span(p, y, first, last);
    blend_groups(row + 8 * first_group, 1, pattern & (~uint64_t{0} << (8 * (first & 7))), colours);
    open_bits::blend(row + 8 * (first_group + 1), last_group - first_group - 1, pattern, colours);
    blend_groups(row + 8 * last_group, 1, pattern & (~uint64_t{0} >> (8 * (7 - (last & 7)))), colours);
}

// The first unreached bit of row y from x to last, whose words are made; -1 when there is none.
inline int next_unreached(const fill_search& s, int y, int x, int last) {
    const uint64_t* row = s.row(y);
    int w = x >> 6;
    const int last_word = last >> 6;
    uint64_t bits = row[w] & (~uint64_t{0} << (x & 63));
    while (!bits) {
        if (++w > last_word) return -1;
        bits = row[w];
    }
    const int found = 64 * w + std::countr_zero(bits);
    return found <= last ? found : -1;
}

// Marks the run first to last of row y reached: every bit of it is set, so its inner words
// become 0 whole.
inline void clear_run(const fill_search& s, int y, int first, int last) {
    uint64_t* row = s.row(y);
    const int first_word = first >> 6, last_word = last >> 6;
    const uint64_t first_mask = ~uint64_t{0} << (first & 63), last_mask = ~uint64_t{0} >> (63 - (last & 63));
    if (first_word == last_word) {
        row[first_word] &= ~(first_mask & last_mask);
        return;
    }
    row[first_word] &= ~first_mask;
    for (int w = first_word + 1; w < last_word; ++w) row[w] = 0;
    row[last_word] &= ~last_mask;
}

inline void push_span(const fill_search& s, int y, int first, int last, int from) {
    if (y < 0 || y >= s.height || first > last) return;
    spans.push_back({y, first, last, from});
}

// Takes every unreached run of the span's row that has a pixel in its columns (runs reach past
// them): marks it reached, paints it, and leaves the spans beside it. Rows top and bottom grow to
// the rows painted.
template <typename open_bits>
inline void take_runs(const fill_search& s, span next, int& top, int& bottom) {
    const int y = next.y;
    make_words<open_bits>(s, y, next.first >> 6, next.last >> 6);
    for (int x = next.first; (x = next_unreached(s, y, x, next.last)) >= 0;) {
        const int first = run_start<open_bits>(s, y, x), last = run_end<open_bits>(s, y, x);
        clear_run(s, y, first, last);
        if (next.from == 0) {
            push_span(s, y - 1, first, last, -1);
            push_span(s, y + 1, first, last, 1);
        } else {
            // Onwards under the whole run; back towards the run it was reached from only where
            // this run reaches past that one's ends, for the rest of that row is reached.
            push_span(s, y + next.from, first, last, next.from);
            push_span(s, y - next.from, first, next.first - 1, -next.from);
            push_span(s, y - next.from, next.last + 1, last, -next.from);
        }
        paint_run<open_bits>(s.paint, y, first, last);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        // The pixel after the run is a boundary or reached.
        x = last + 2;
        if (x > next.last) break;
    }
}

// Reaches and paints the region from (x, y); gives the rows it painted.
template <typename open_bits>
inline std::pair<int, int> search(const fill_search& s, int x, int y) {
    int top = y, bottom = y;
    spans.clear();
    spans.push_back({y, x, x, 0});
    while (!spans.empty()) {
        const span next = spans.back();
        spans.pop_back();
        take_runs<open_bits>(s, next, top, bottom);
    }
    return {top, bottom};
}

[[gnu::flatten]] std::pair<int, int> search_by_16(const fill_search& s, int x, int y) {
    return search<open_bits_by_16>(s, x, y);
}

#if defined(__x86_64__)
[[gnu::flatten, gnu::target("avx2")]] std::pair<int, int> search_by_32(const fill_search& s, int x, int y) {
    return search<open_bits_by_32>(s, x, y);
}

#endif

using search_function = std::pair<int, int> (*)(const fill_search&, int, int);

search_function search_of_width(int pixels) {
#if defined(__x86_64__)
    if (pixels == 32 && __builtin_cpu_supports("avx2")) return search_by_32;
#endif
    return pixels == 16 ? search_by_16 : nullptr;
}

search_function search_region = search_of_width(32) ? search_of_width(32) : search_by_16;

}  // namespace

void raster_flood_fill(painter& p, int x, int y, int boundary) {
    const int seed_colour = bitmap_pixel(p.target, x, y);
    if (seed_colour < 0 || seed_colour == boundary) return;
    if (fill_known_region(p, x, y, boundary)) return;
    const bitmap& target = p.target;
    const int words_per_row = target.width_px / 64;
    unreached_room.resize(static_cast<size_t>(target.height_px) * static_cast<size_t>(words_per_row));
    made_room.assign(static_cast<size_t>(target.height_px), 0);
    const fill_search s{p,
                        target.pixels,
                        target.width_px,
                        target.height_px,
                        words_per_row,
                        boundary,
                        boundary >= 0 && boundary <= 255,
                        unreached_room.data(),
                        made_room.data()};
    const auto [top, bottom] = search_region(s, x, y);
    painted_rows(p, top, bottom);
}

bool fill_comparison_available(int pixels) { return search_of_width(pixels) != nullptr; }

bool use_fill_comparison(int pixels) {
    const search_function chosen = search_of_width(pixels);
    if (!chosen) return false;
    search_region = chosen;
    return true;
}
