// Flood fill in two passes. The first finds the region on a bitmap of the plane, one bit per
// pixel, 64 to a word, set for the pixels not of the boundary colour that the fill has not
// reached yet: a span fill takes whole runs of such bits at a time, clears them as it reaches
// them, and notes each run. Only then does the second pass paint the runs, through the pattern;
// so what the fill paints can never change the region it finds.
//
// The bitmap is made word by word as the fill first looks at a word, so a fill costs what the
// region it reaches and its rim cost, not the whole plane: a box's inside reads the words under
// the box and no others. The bitmap, the seed list and the runs are scratch room, reused from
// fill to fill; nothing in them outlasts a fill.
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
static_assert(words_per_row <= 16, "a row's made words are marked in 16 bits");

using row_bits = uint64_t[words_per_row];

row_bits unreached[screen_height_px];   // not of the boundary colour and not yet reached
uint16_t made_words[screen_height_px];  // bit w: word w of the row's bitmap is made

struct seed {
    int16_t x, y;
};
std::vector<seed> seeds;  // kept between fills so that their room is reused

struct reached_run {
    int16_t y, first, last;
};
std::vector<reached_run> reached_runs;

// The plane and boundary of the fill under way.
const machine_state* plane;
int boundary_colour;

// The open bits of words first to last of row y: pixel i of word w is open when it does not have
// the boundary colour. A boundary that no pixel can have leaves every pixel open.
void open_bits_plain(int y, int first, int last) {
    for (int w = first; w <= last; ++w) {
        const uint8_t* p = &plane->graphics[y][64 * w];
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
        unreached[y][w] = ~bits;
    }
}

#if defined(__x86_64__)
// The same with 32 pixels to a comparison, on processors that have them.
__attribute__((target("avx2"))) void open_bits_avx2(int y, int first, int last) {
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(boundary_colour));
    for (int w = first; w <= last; ++w) {
        const uint8_t* p = &plane->graphics[y][64 * w];
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const uint64_t matches = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted))) |
                                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)))}
                                     << 32;
        unreached[y][w] = ~matches;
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
            for (int w = from; w <= to; ++w) unreached[y][w] = ~uint64_t{0};
        else
            open_bits(y, from, to);
        missing &= ~((2u << to) - (1u << from));
    }
}

inline void make_word(int y, int w) { make_words(y, w, w); }

bool bit_set(const row_bits& row, int x) { return row[x >> 6] >> (x & 63) & 1; }

// The first and last bit of the run of unreached bits of row y through x (which is set); the
// words it runs into are made on the way.
int run_start(int y, int x) {
    const row_bits& row = unreached[y];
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
    const row_bits& row = unreached[y];
    int w = x >> 6, b = x & 63;
    int ones = std::countr_zero(~(row[w] >> b));
    if (ones < 64 - b) return x + ones - 1;
    for (++w; w < words_per_row; ++w) {
        make_word(y, w);
        if (row[w] != ~uint64_t{0}) return 64 * w + std::countr_zero(~row[w]) - 1;
    }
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
    const bool has_above = y > 0, has_below = y + 1 < screen_height_px;
    const uint64_t* above = has_above ? unreached[y - 1] : no_pixels;
    const uint64_t* below = has_below ? unreached[y + 1] : no_pixels;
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

// Whether every one, or none, of the n pixels from p has colour c (n may be 0). Runs shorter
// than 16 are read as two words that overlap in the middle.
constexpr uint64_t every_byte = 0x0101010101010101;

uint64_t load_word(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

uint32_t load_half_word(const uint8_t* p) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// Non-zero when a byte of word is 0: the borrow of subtracting 1 reaches its top bit alone.
uint64_t zero_byte_bits(uint64_t word) { return (word - every_byte) & ~word & (every_byte << 7); }

bool all_of_colour(const uint8_t* p, int64_t n, uint8_t c) {
    if (n < 4) return n <= 0 || (p[0] == c && p[n >> 1] == c && p[n - 1] == c);
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
        __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), wanted);
        for (int64_t i = 0; i + 16 <= n; i += 16)
            same = _mm_and_si128(same, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), wanted));
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
#endif
    if (n >= 8) {
        const uint64_t wanted = c * every_byte;
        for (int64_t i = 0; i + 8 <= n; i += 8)
            if (load_word(p + i) != wanted) return false;
        return load_word(p + n - 8) == wanted;
    }
    const uint32_t wanted = c * uint32_t{0x01010101};
    return load_half_word(p) == wanted && load_half_word(p + n - 4) == wanted;
}

bool none_of_colour(const uint8_t* p, int64_t n, uint8_t c) {
    if (n < 4) return n <= 0 || (p[0] != c && p[n >> 1] != c && p[n - 1] != c);
#if defined(__SSE2__)
    if (n >= 16) {
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
        __m128i hits = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), wanted);
        for (int64_t i = 0; i + 16 <= n; i += 16)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), wanted));
        return _mm_movemask_epi8(hits) == 0;
    }
#endif
    const uint64_t wanted = c * every_byte;
    // Runs of four to seven are read as four bytes twice, in both halves of a word.
    constexpr uint64_t both_halves = uint64_t{1} << 32 | 1;
    const uint64_t head = n >= 8 ? load_word(p) : load_half_word(p) * both_halves;
    const uint64_t end = n >= 8 ? load_word(p + n - 8) : load_half_word(p + n - 4) * both_halves;
    uint64_t hits = zero_byte_bits(head ^ wanted) | zero_byte_bits(end ^ wanted);
    for (int64_t i = 8; i + 8 <= n; i += 8) hits |= zero_byte_bits(load_word(p + i) ^ wanted);
    return hits == 0;
}

// A fill from inside the ellipse outline drawn last, in its colour (the page tabs' rings). The
// outline is every pixel of the ellipse with a 4-neighbour outside it, so a search from inside
// has to cross it to get out. While the whole outline still has the boundary colour, no pixel
// inside it has, and the insides of its rows make one 4-connected region, the search reaches
// exactly those insides: they are painted straight from the rows, and the search is spared.
// False, with nothing painted, wherever that does not hold.
bool fill_inside_known_outline(machine_state& m, int x, int y, int boundary) {
    if (!m.outline_known || boundary != m.outline_colour) return false;
    const ellipse_shape* shape = ellipse_shape_of(m.outline_width, m.outline_height);
    const int u = x - m.outline_left, v = y - m.outline_top;
    if (!shape || !shape->inside_rows_connected || v < shape->inside_top || v > shape->inside_bottom) return false;
    if (u < shape->rows[v].inner_first || u > shape->rows[v].inner_last) return false;
    const uint8_t colour = m.outline_colour;
    for (int64_t r = 0; r < shape->height; ++r) {
        const ellipse_row_runs& row = shape->rows[r];
        const uint8_t* pixels = &m.graphics[m.outline_top + r][m.outline_left];
        if (!all_of_colour(pixels + row.first, row.inner_first - row.first, colour) ||
            !all_of_colour(pixels + row.inner_last + 1, row.last - row.inner_last, colour) ||
            !none_of_colour(pixels + row.inner_first, row.inner_last - row.inner_first + 1, colour))
            return false;
    }
    for (int64_t r = shape->inside_top; r <= shape->inside_bottom; ++r)
        fill_span(m, static_cast<int>(m.outline_top + r), m.outline_left + shape->rows[r].inner_first,
                  m.outline_left + shape->rows[r].inner_last);
    mark_graphics_rows(m, m.outline_top + shape->inside_top, m.outline_top + shape->inside_bottom);
    return true;
}

}  // namespace

void raster_flood_fill(machine_state& m, int x, int y, int boundary) {
    if (plane_pixel(m, x, y) < 0 || plane_pixel(m, x, y) == boundary) return;
    if (fill_inside_known_outline(m, x, y, boundary)) return;
    plane = &m;
    boundary_colour = boundary;
    std::memset(made_words, 0, sizeof made_words);
    make_word(y, x >> 6);
    int top = y, bottom = y;
    seeds.clear();
    reached_runs.clear();
    seeds.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    while (!seeds.empty()) {
        seed s = seeds.back();
        seeds.pop_back();
        if (!bit_set(unreached[s.y], s.x)) continue;
        const int first = run_start(s.y, s.x), last = run_end(s.y, s.x);
        take_run(s.y, words_of(first, last));
        reached_runs.push_back({s.y, static_cast<int16_t>(first), static_cast<int16_t>(last)});
        top = std::min<int>(top, s.y);
        bottom = std::max<int>(bottom, s.y);
    }
    for (const reached_run& run : reached_runs) fill_run(m, run.y, run.first, run.last);
    mark_graphics_rows(m, top, bottom);
}
