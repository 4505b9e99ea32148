// Fills whose region is known without a search. Each is taken only where the pixels prove that
// a search from the seed would reach exactly that region, and nothing else:
// - the inside of the ellipse outline drawn last (the page tabs' rings): the outline is every
//   pixel of the ellipse with a 4-neighbour outside it, so a search from inside has to cross it
//   to get out; while nothing has been drawn since it was drawn it is whole, in its colour.
//   When no pixel inside it has the boundary colour and the insides of its rows make one
//   4-connected region, the search reaches exactly those insides;
// - a rectangle closed all round by the boundary colour with none of it inside (the menu's item
//   boxes under the highlight): every 4-neighbour of a pixel inside is inside or on the border,
//   and a rectangle is 4-connected, so the search reaches exactly the inside.
#include "platform/machine/raster_known_fills.h"

#include <cstring>
#include <utility>

#include "platform/machine/raster_paint.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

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

// Whether none of the n pixels from p, or every one, has colour c (n may be 0). Runs shorter than
// 16 are read as two words that overlap in the middle.
#if defined(__SSE2__)
// For runs of 16 or more: which of the 16 lanes matched c in some load, and in every load, of
// the run read sixteen pixels at a time (the last load ending at the run's end).
struct lane_matches {
    int some, every;
};

[[gnu::always_inline]] inline lane_matches matches_by_sixteen(const uint8_t* p, int64_t n, uint8_t c) {
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
    __m128i some = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), wanted);
    __m128i every = some;
    for (int64_t i = 0; i + 16 <= n; i += 16) {
        const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), wanted);
        some = _mm_or_si128(some, same);
        every = _mm_and_si128(every, same);
    }
    return {_mm_movemask_epi8(some), _mm_movemask_epi8(every)};
}
#endif

[[gnu::always_inline]] inline bool none_of_colour(const uint8_t* p, int64_t n, uint8_t c) {
    if (n < 4) return n <= 0 || (p[0] != c && p[n >> 1] != c && p[n - 1] != c);
#if defined(__SSE2__)
    if (n >= 16) return matches_by_sixteen(p, n, c).some == 0;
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

bool all_of_colour(const uint8_t* p, int64_t n, uint8_t c) {
#if defined(__SSE2__)
    if (n >= 16) return matches_by_sixteen(p, n, c).every == 0xFFFF;
#endif
    for (int64_t i = 0; i < n; ++i)
        if (p[i] != c) return false;
    return true;
}

// Paints the runs of rows y_first to y_last given by run(y) (first and last pixel), which lie on
// the bitmap, through the fill pattern, and marks the rows.
template <typename runs>
void paint_rows(painter& p, int y_first, int y_last, runs run) {
    const bool solid = fills_solid(p);
    const uint8_t colour = raster_colour(p);
    for (int y = y_first; y <= y_last; ++y) {
        const auto [first, last] = run(y);
        if (solid)
            put_solid(bitmap_row(p.target, y) + first, last - first + 1, colour);
        else
            fill_span(p, y, first, last);
    }
    painted_rows(p, y_first, y_last);
}

bool fill_inside_last_ellipse(painter& p, int x, int y, int boundary) {
    if (!p.outline_known || p.strokes != p.outline_strokes || boundary != p.outline_colour) return false;
    const ellipse_shape* shape = ellipse_shape_of(p.outline_width, p.outline_height, p.target.width_px);
    const int u = x - p.outline_left, v = y - p.outline_top;
    if (!shape || !shape->inside_rows_connected || v < shape->inside_top || v > shape->inside_bottom) return false;
    if (u < shape->rows[v].inner_first || u > shape->rows[v].inner_last) return false;
    const placed_run* runs = shape->inside_runs;
    const size_t run_count = static_cast<size_t>(shape->inside_bottom - shape->inside_top + 1);
    uint8_t* corner = bitmap_row(p.target, p.outline_top) + p.outline_left;
    for (size_t i = 0; i < run_count; ++i)
        if (!none_of_colour(corner + runs[i].offset, runs[i].length, p.outline_colour)) return false;
    const int left = p.outline_left, top = p.outline_top + static_cast<int>(shape->inside_top);
    if (fills_solid(p)) {
        const uint8_t colour = raster_colour(p);
        for (size_t i = 0; i < run_count; ++i) put_solid(corner + runs[i].offset, runs[i].length, colour);
        painted_rows(p, top, top + static_cast<int>(run_count) - 1);
    } else {
        paint_rows(p, top, top + static_cast<int>(run_count) - 1, [&](int row_y) {
            const ellipse_row_runs& row = shape->rows[row_y - p.outline_top];
            return std::pair{left + row.inner_first, left + row.inner_last};
        });
    }
    return true;
}

// The rectangle whose sides are the nearest pixels of colour c left of, right of, above and below
// (x, y), which has not that colour; false when one side finds none before the bitmap's edge.
bool nearest_rectangle(const bitmap& target, int x, int y, uint8_t c, int* left, int* top, int* right,
                       int* bottom) {
    // Each side is looked for only once the ones before it are found, the quickest to find
    // first: a fill that has no rectangle round it stops at the first side missing.
    const uint8_t* row = bitmap_row(target, y);
    const void* r = std::memchr(row + x + 1, c, static_cast<size_t>(target.width_px - 1 - x));
    if (!r) return false;
    int l = x - 1;
    while (l >= 0 && row[l] != c) --l;
    if (l < 0) return false;
    int t = y - 1;
    while (t >= 0 && bitmap_row(target, t)[x] != c) --t;
    if (t < 0) return false;
    int b = y + 1;
    while (b < target.height_px && bitmap_row(target, b)[x] != c) ++b;
    if (b >= target.height_px) return false;
    *left = l;
    *right = static_cast<int>(static_cast<const uint8_t*>(r) - row);
    *top = t;
    *bottom = b;
    return true;
}

bool fill_closed_rectangle(painter& p, int x, int y, int boundary) {
    if (boundary < 0 || boundary > 255) return false;
    const uint8_t c = static_cast<uint8_t>(boundary);
    const bitmap& target = p.target;
    int left, top, right, bottom;
    if (!nearest_rectangle(target, x, y, c, &left, &top, &right, &bottom)) return false;
    const int width = right - left + 1;
    if (!all_of_colour(bitmap_row(target, top) + left, width, c) ||
        !all_of_colour(bitmap_row(target, bottom) + left, width, c))
        return false;
    for (int row_y = top + 1; row_y < bottom; ++row_y) {
        const uint8_t* row = bitmap_row(target, row_y);
        if (row[left] != c || row[right] != c || !none_of_colour(row + left + 1, width - 2, c)) return false;
    }
    paint_rows(p, top + 1, bottom - 1, [&](int) { return std::pair{left + 1, right - 1}; });
    return true;
}

}  // namespace

bool fill_known_region(painter& p, int x, int y, int boundary) {
    return fill_inside_last_ellipse(p, x, y, boundary) || fill_closed_rectangle(p, x, y, boundary);
}
