// The cell chooser. A cell's pixels are first counted by colour: the commonest is the paper, the
// next the ink, and every pixel not of the paper's colour counts as ink. The ink's shape is then
// matched against the block characters (halves, eighths, quadrants, sextants) by the number of
// pixels each gets wrong, with paper and ink free to swap. Two kinds of shape no block matches
// well are recognised before that: thin lines, which become box-drawing characters or one-eighth
// blocks at their edge, and fill patterns spread over the whole cell, which become shades.
#include "platform/terminal/cell_picture.h"

#include <array>
#include <cstring>

namespace {

static_assert(cell_width_px == 8 && cell_height_px == 16, "a cell's pixel row is one byte of bits");

// 128 bits, one per pixel: bit x of byte y is pixel (x, y); rows 0-7 in top, 8-15 in bottom.
struct cell_bits {
    uint64_t top, bottom;
};

// Set bits counted with shifts and masks: a build for any x86-64 has no instruction for it, and
// the library call it would make instead costs more.
constexpr int bit_count(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

constexpr int ink_pixels(cell_bits b) { return bit_count(b.top) + bit_count(b.bottom); }

constexpr int pixels_apart(cell_bits a, cell_bits b) { return ink_pixels({a.top ^ b.top, a.bottom ^ b.bottom}); }

template <typename inside>
constexpr cell_bits bits_where(inside is_ink) {
    cell_bits b{0, 0};
    for (int y = 0; y < cell_height_px; ++y)
        for (int x = 0; x < cell_width_px; ++x)
            if (is_ink(x, y)) (y < 8 ? b.top : b.bottom) |= uint64_t{1} << (8 * (y & 7) + x);
    return b;
}

struct block_shape {
    uint32_t glyph;
    cell_bits ink;
    bool neutral;  // one column wide in every terminal (East Asian width N)
};

constexpr int half_x = cell_width_px / 2, half_y = cell_height_px / 2;

// A quadrant character from which of the four quarters are ink: bit 0 top left, 1 top right,
// 2 bottom left, 3 bottom right.
constexpr cell_bits quarters(int which) {
    return bits_where([which](int x, int y) { return (which >> ((y >= half_y) * 2 + (x >= half_x))) & 1; });
}

// The sextants split the cell's 16 rows 5, 6 and 5.
constexpr int sextant_band(int y) { return y < 5 ? 0 : y < 11 ? 1 : 2; }

constexpr cell_bits sixths(int which) {
    return bits_where([which](int x, int y) { return (which >> (sextant_band(y) * 2 + (x >= half_x))) & 1; });
}

// U+1FB00 onwards holds every combination of the six but none, all, the left half and the right
// half, in the order of the bits (top left, top right, middle left, ...).
constexpr uint32_t sextant_glyph(int which) {
    constexpr int left_half = 0b010101, right_half = 0b101010;
    return 0x1FB00 + static_cast<uint32_t>(which - 1 - (which > left_half) - (which > right_half));
}

constexpr int plain_block_count = 7 + 2 + 7 + 2 + 10;
constexpr int sextant_count = 60;

constexpr std::array<block_shape, plain_block_count> plain_blocks = [] {
    std::array<block_shape, plain_block_count> shapes{};
    int n = 0;
    for (int k = 1; k <= 7; ++k)  // left k eighths: U+258F (one) down to U+2589 (seven)
        shapes[n++] = {0x2590u - k, bits_where([k](int x, int) { return x < k; }), false};
    shapes[n++] = {0x2590, bits_where([](int x, int) { return x >= half_x; }), true};       // right half
    shapes[n++] = {0x2595, bits_where([](int x, int) { return x >= cell_width_px - 1; }), false};  // right eighth
    for (int k = 1; k <= 7; ++k)  // lower k eighths: U+2581 up to U+2587, two pixel rows each
        shapes[n++] = {0x2580u + k, bits_where([k](int, int y) { return y >= cell_height_px - 2 * k; }), false};
    shapes[n++] = {0x2580, bits_where([](int, int y) { return y < half_y; }), false};  // upper half
    shapes[n++] = {0x2594, bits_where([](int, int y) { return y < 2; }), false};       // upper eighth
    struct quadrant {
        uint32_t glyph;
        int which;
    };
    constexpr quadrant quadrants[] = {{0x2596, 4}, {0x2597, 8},  {0x2598, 1},  {0x2599, 13}, {0x259A, 9},
                                      {0x259B, 7}, {0x259C, 11}, {0x259D, 2},  {0x259E, 6},  {0x259F, 14}};
    for (const quadrant& q : quadrants) shapes[n++] = {q.glyph, quarters(q.which), true};
    return shapes;
}();

constexpr std::array<block_shape, sextant_count> sextant_blocks = [] {
    std::array<block_shape, sextant_count> shapes{};
    int n = 0;
    for (int which = 1; which < 63; ++which)
        if (which != 0b010101 && which != 0b101010) shapes[n++] = {sextant_glyph(which), sixths(which), true};
    return shapes;
}();

// Shades, light to dark; only the light one is neutral.
constexpr uint32_t light_shade = 0x2591, medium_shade = 0x2592, dark_shade = 0x2593;

// Box drawing, by the arms that leave the crossing: bit 0 left, 1 right, 2 up, 3 down.
constexpr uint32_t box_glyphs[16] = {
    ' ',    0x2574, 0x2576, 0x2500, 0x2575, 0x2518, 0x2514, 0x2534,  // -, l, r, lr, u, lu, ru, lru
    0x2577, 0x2510, 0x250C, 0x252C, 0x2502, 0x2524, 0x251C, 0x253C,  // d, ld, rd, lrd, ud, lud, rud, all
};
constexpr bool box_glyph_neutral(int arms) { return arms == 1 || arms == 2 || arms == 4 || arms == 8; }
constexpr uint32_t double_horizontal = 0x2550, double_vertical = 0x2551;
constexpr uint32_t upper_eighth = 0x2594, lower_eighth = 0x2581, left_eighth = 0x258F, right_eighth = 0x2595;

// The pixel counts of one cell, one 8-bit lane per colour: 128 pixels never overflow a lane.
// Four pixels at a time are one look-up in a table of their four lanes.
struct quad_lanes {
    uint64_t of[4096];  // index: the four pixels' colours, 3 bits each, the first lowest
};

quad_lanes make_quad_lanes() {
    quad_lanes t{};
    for (int i = 0; i < 4096; ++i)
        for (int pixel = 0; pixel < 4; ++pixel) t.of[i] += 1ull << 8 * ((i >> 3 * pixel) & 7);
    return t;
}

const quad_lanes pixel_quads = make_quad_lanes();

constexpr uint64_t every_byte = 0x0101010101010101ull;

uint64_t count_eight_pixels(uint64_t eight) {
    if (eight == (eight & 0xFF) * every_byte) return uint64_t{cell_width_px} << 8 * (eight & 7);
    uint64_t x = eight & 0x0707070707070707ull;
    x = (x | (x >> 5)) & 0x003F003F003F003Full;
    x = (x | (x >> 10)) & 0x00000FFF00000FFFull;
    return pixel_quads.of[x & 0xFFF] + pixel_quads.of[x >> 32];
}

unsigned lane(uint64_t lanes, int colour) { return (lanes >> 8 * colour) & 0xFF; }

// The bits of the eight pixels that are not of colour paper.
uint8_t ink_of_row(uint64_t eight, uint8_t paper) {
    uint64_t same = ~(eight ^ (paper * every_byte));
    // A byte is all ones exactly where the pixel has the paper's colour.
    same &= same >> 4;
    same &= same >> 2;
    same &= same >> 1;
    same &= every_byte;
    return static_cast<uint8_t>(~((same * 0x0102040810204080ull) >> 56));
}

int row_ink(const cell_bits& b, int y) { return bit_count((y < 8 ? b.top : b.bottom) >> (8 * (y & 7)) & 0xFF); }

bool pixel_is_ink(const cell_bits& b, int x, int y) { return ((y < 8 ? b.top : b.bottom) >> (8 * (y & 7) + x)) & 1; }

// A stretch of ink no block shows: one or two lines across or down the cell. A solid line is
// taken whatever else the cell holds (a box's edge over a pattern); a dotted one, at least half
// inked, only where it holds nearly all of the cell's ink.
struct line_figure {
    bool found;
    uint32_t glyph;
    bool neutral;
    int x, y;  // a pixel of the line, whose colour it is drawn in
    bool both_ways;  // lines across and down
};

struct line_rule {
    int row_ink, column_ink;  // the ink of a row or column that makes it a line
    bool alone;               // the lines must hold nearly all the ink
};

constexpr line_rule solid_lines = {cell_width_px - 1, cell_height_px - 2, false};
constexpr line_rule dotted_lines = {cell_width_px / 2, cell_height_px / 2, true};
constexpr int most_lines = 2;

// The character of lines found in rows and columns: horizontal and vertical are the number of
// lines each way (one or two), rows and columns the pixel rows and columns they take.
line_figure figure_of(const cell_bits& ink, const int* rows, int row_count, int horizontal, const int* columns,
                      int column_count, int vertical) {
    if (vertical == 0) {
        if (horizontal == 2) return {true, double_horizontal, false, 0, 0, false};
        const int y = rows[0];
        if (y < 3) return {true, upper_eighth, false, 0, 0, false};
        if (y > cell_height_px - 4) return {true, lower_eighth, false, 0, 0, false};
    }
    if (horizontal == 0) {
        if (vertical == 2) return {true, double_vertical, false, 0, 0, false};
        const int x = columns[0];
        if (x < 2) return {true, left_eighth, false, 0, 0, false};
        if (x > cell_width_px - 3) return {true, right_eighth, false, 0, 0, false};
    }
    // The arms that leave the crossing of the first line each way, or the two halves of a line
    // standing alone.
    // A line drawn thick takes neighbouring rows (columns): the crossing is all of them.
    auto band_end = [](const int* at, int count) {
        int last = 0;
        while (last + 1 < count && at[last + 1] == at[last] + 1) ++last;
        return at[last];
    };
    const int cross_x = vertical ? columns[0] : -1, cross_y = horizontal ? rows[0] : -1;
    const int cross_x_end = vertical ? band_end(columns, column_count) : -1;
    const int cross_y_end = horizontal ? band_end(rows, row_count) : -1;
    int arms = 0;
    if (horizontal) {
        const int from = cross_x < 0 ? half_x - 1 : cross_x - 1, to = cross_x < 0 ? half_x : cross_x_end + 1;
        for (int x = 0; x < cell_width_px; ++x)
            if (pixel_is_ink(ink, x, cross_y)) arms |= (x < from ? 1 : 0) | (x > to ? 2 : 0);
    }
    if (vertical) {
        const int from = cross_y < 0 ? half_y - 2 : cross_y - 1, to = cross_y < 0 ? half_y + 1 : cross_y_end + 1;
        for (int y = 0; y < cell_height_px; ++y)
            if (pixel_is_ink(ink, cross_x, y)) arms |= (y < from ? 4 : 0) | (y > to ? 8 : 0);
    }
    if (arms == 0) return {};
    return {true, box_glyphs[arms], box_glyph_neutral(arms), 0, 0, false};
}

// The ink of each row and of each column.
struct ink_profile {
    int row[cell_height_px];
    int column[cell_width_px];
};

ink_profile profile_of(const cell_bits& ink) {
    ink_profile p;
    for (int y = 0; y < cell_height_px; ++y) p.row[y] = row_ink(ink, y);
    constexpr uint64_t column_zero = 0x0101010101010101ull;
    for (int x = 0; x < cell_width_px; ++x)
        p.column[x] = bit_count((ink.top >> x) & column_zero) + bit_count((ink.bottom >> x) & column_zero);
    return p;
}

line_figure lines_by(const cell_bits& ink, const ink_profile& profile, int total, const line_rule& rule) {
    int rows[cell_height_px], columns[cell_width_px];
    int row_count = 0, column_count = 0;
    cell_bits on_lines{0, 0};
    for (int y = 0; y < cell_height_px; ++y)
        if (profile.row[y] >= rule.row_ink) {
            rows[row_count++] = y;
            (y < 8 ? on_lines.top : on_lines.bottom) |= uint64_t{0xFF} << (8 * (y & 7));
        }
    for (int x = 0; x < cell_width_px; ++x)
        if (profile.column[x] >= rule.column_ink) {
            columns[column_count++] = x;
            on_lines.top |= 0x0101010101010101ull << x;
            on_lines.bottom |= 0x0101010101010101ull << x;
        }
    // Neighbouring rows or columns are one line drawn thick; more than two lines is a pattern.
    auto lines_in = [](const int* at, int count) {
        int lines = count > 0;
        for (int i = 1; i < count; ++i) lines += at[i] > at[i - 1] + 1;
        return lines;
    };
    const int horizontal = lines_in(rows, row_count), vertical = lines_in(columns, column_count);
    if (horizontal + vertical == 0 || horizontal > most_lines || vertical > most_lines) return {};
    // A line thicker than these is a band, which the blocks show; two lines each as thin (the
    // edges of two boxes one above the other) are still two lines.
    auto thickest = [](const int* at, int count) {
        int most = 0;
        for (int i = 0, run = 0; i < count; ++i) {
            run = i > 0 && at[i] == at[i - 1] + 1 ? run + 1 : 1;
            most = run > most ? run : most;
        }
        return most;
    };
    const bool two_thin_lines_across = horizontal == 2 && vertical == 0 && thickest(rows, row_count) <= 4;
    if ((row_count > 4 && !two_thin_lines_across) || column_count > 3) return {};
    // One thick line along the cell's edge is the edge of a block, which the blocks show.
    if (horizontal == 0 && vertical == 1 && column_count >= 3 &&
        (columns[0] == 0 || columns[column_count - 1] == cell_width_px - 1))
        return {};
    if (rule.alone && ink_pixels({ink.top & on_lines.top, ink.bottom & on_lines.bottom}) * 8 < total * 7) return {};
    // A pixel of the first line found, for its colour.
    int sample_x = horizontal ? 0 : columns[0], sample_y = horizontal ? rows[0] : 0;
    if (horizontal)
        while (sample_x + 1 < cell_width_px && !pixel_is_ink(ink, sample_x, sample_y)) ++sample_x;
    else
        while (sample_y + 1 < cell_height_px && !pixel_is_ink(ink, sample_x, sample_y)) ++sample_y;
    line_figure figure = figure_of(ink, rows, row_count, horizontal, columns, column_count, vertical);
    figure.x = sample_x;
    figure.y = sample_y;
    figure.both_ways = horizontal && vertical;
    return figure;
}

line_figure find_lines(const cell_bits& ink, int total) {
    // The arms of a corner or a crossing are shorter than a solid line; where nothing else is in
    // the cell they are found by the looser rule.
    const ink_profile profile = profile_of(ink);
    const line_figure solid = lines_by(ink, profile, total, solid_lines);
    if (solid.found && solid.both_ways) return solid;
    const line_figure loose = lines_by(ink, profile, total, dotted_lines);
    return loose.found && (loose.both_ways || !solid.found) ? loose : solid;
}

// A corner, tee or crossing of a box's edges: a straight run of ink from the crossing to the
// cell's left or right edge, and one from it to the top or bottom edge. Counting whole rows and
// columns misses these where the cell holds anything else (the pattern outside a box, its fill
// inside) or where the arms are short (a corner near the cell's edge); a run to the edge stands
// out of any pattern, whose runs are short. Rows (columns) wholly of ink are a band across the
// cell, not part of an arm down (across) it: a thick edge is no crossing of itself.
constexpr int shortest_arm_across = 2, shortest_arm_down = cell_height_px / 2 - 1;  // crossing pixel included

struct edge_runs {
    int from_left[cell_height_px], from_right[cell_height_px];
    int from_top[cell_width_px], from_bottom[cell_width_px];
    int bands_above[cell_height_px + 1];  // rows wholly of ink above row y
    int bands_before[cell_width_px + 1];  // columns wholly of ink left of column x
};

edge_runs runs_of(const cell_bits& ink) {
    edge_runs r{};
    for (int y = 0; y < cell_height_px; ++y) {
        const unsigned row = ((y < 8 ? ink.top : ink.bottom) >> (8 * (y & 7))) & 0xFF;
        r.from_left[y] = __builtin_ctz(~row);          // bit 0 is the leftmost pixel
        r.from_right[y] = __builtin_clz(~(row << 24));  // bit 7 the rightmost
        r.bands_above[y + 1] = r.bands_above[y] + (row == 0xFF);
    }
    for (int x = 0; x < cell_width_px; ++x) {
        int top = 0, bottom = 0;
        while (top < cell_height_px && pixel_is_ink(ink, x, top)) ++top;
        while (bottom < cell_height_px && pixel_is_ink(ink, x, cell_height_px - 1 - bottom)) ++bottom;
        r.from_top[x] = top;
        r.from_bottom[x] = bottom;
        r.bands_before[x + 1] = r.bands_before[x] + (top == cell_height_px);
    }
    return r;
}

// An arm is a line, not the edge of a filled shape (a thick stroke drawn slanted, a band), when
// the ink along it is at most a few pixels thick: rows above and below a horizontal arm, columns
// beside a vertical one, wholly of ink over the arm's length past the crossing.
constexpr int thickest_line = 3;

bool thin_across(const cell_bits& ink, int y, int x0, int x1) {
    if (x0 > x1) return true;
    const uint64_t span = (uint64_t{0xFF} >> (7 - (x1 - x0))) << x0;
    auto full = [&](int row) { return ((((row < 8 ? ink.top : ink.bottom) >> (8 * (row & 7))) & span) == span); };
    int thickness = 1;
    for (int row = y - 1; row >= 0 && full(row); --row) ++thickness;
    for (int row = y + 1; row < cell_height_px && full(row); ++row) ++thickness;
    return thickness <= thickest_line;
}

bool thin_down(const cell_bits& ink, int x, int y0, int y1) {
    if (y0 > y1) return true;
    auto full = [&](int column) {
        for (int y = y0; y <= y1; ++y)
            if (!pixel_is_ink(ink, column, y)) return false;
        return true;
    };
    int thickness = 1;
    for (int column = x - 1; column >= 0 && full(column); --column) ++thickness;
    for (int column = x + 1; column < cell_width_px && full(column); ++column) ++thickness;
    return thickness <= thickest_line;
}

line_figure find_corner(const cell_bits& ink) {
    const edge_runs r = runs_of(ink);
    // An arm down across a thick line counts without the line's rows: a line of three rows just
    // below the middle leaves seven rows above it and six below, and the arm below is as much an
    // arm as the one above.
    const int shortest_down = shortest_arm_down - (r.bands_above[cell_height_px] > 1 ? 1 : 0);
    // The pixels of an arm from first to last (rows or columns), bands left out.
    auto arm = [](const int* bands, int first, int last) { return last - first + 1 - (bands[last + 1] - bands[first]); };
    line_figure best{};
    int best_arms = 0, best_length = 0;
    for (int y = 0; y < cell_height_px; ++y) {
        if (r.from_left[y] < shortest_arm_across && r.from_right[y] < shortest_arm_across) continue;
        for (int x = 0; x < cell_width_px; ++x) {
            const bool left = r.from_left[y] >= x + 1 && arm(r.bands_before, 0, x) >= shortest_arm_across;
            const bool right = r.from_right[y] >= cell_width_px - x &&
                               arm(r.bands_before, x, cell_width_px - 1) >= shortest_arm_across;
            const bool up = r.from_top[x] >= y + 1 && arm(r.bands_above, 0, y) >= shortest_down;
            const bool down = r.from_bottom[x] >= cell_height_px - y &&
                              arm(r.bands_above, y, cell_height_px - 1) >= shortest_down;
            if (!(left || right) || !(up || down)) continue;
            if ((left && !thin_across(ink, y, 0, x - 1)) || (right && !thin_across(ink, y, x + 1, cell_width_px - 1)) ||
                (up && !thin_down(ink, x, 0, y - 1)) || (down && !thin_down(ink, x, y + 1, cell_height_px - 1)))
                continue;
            const int arms = (left ? 1 : 0) | (right ? 2 : 0) | (up ? 4 : 0) | (down ? 8 : 0);
            const int count = bit_count(static_cast<uint64_t>(arms));
            // The most arms, then the longest: a thick edge gives several crossings of one shape.
            const int length = (left ? x + 1 : 0) + (right ? cell_width_px - x : 0) + (up ? y + 1 : 0) +
                               (down ? cell_height_px - y : 0);
            if (count < best_arms || (count == best_arms && length <= best_length)) continue;
            best_arms = count;
            best_length = length;
            best = {true, box_glyphs[arms], false, x, y, true};
        }
    }
    return best;
}

// Ink in at least half the rows and half the columns, and no row wholly of ink: a band across
// the cell is a shape, not a pattern.
bool spread_evenly(const cell_bits& ink) {
    int rows = 0;
    for (int y = 0; y < cell_height_px; ++y) {
        if (row_ink(ink, y) == cell_width_px) return false;
        rows += row_ink(ink, y) > 0;
    }
    const uint64_t folded = ink.top | ink.bottom;
    uint8_t columns = 0;
    for (int y = 0; y < 8; ++y) columns |= static_cast<uint8_t>(folded >> (8 * y));
    return rows * 2 >= cell_height_px && bit_count(columns) * 2 >= cell_width_px;
}

struct block_match {
    uint32_t glyph;
    int wrong;      // pixels shown in the wrong colour
    bool swapped;   // the shape stands for the paper, not the ink
};

void match_blocks(const block_shape* shapes, int count, const cell_bits& ink, bool neutral_only, block_match* best) {
    for (int i = 0; i < count; ++i) {
        if (neutral_only && !shapes[i].neutral) continue;
        // Of two shapes as good, the one drawn in the ink's colour, so that neighbouring cells
        // keep the paper as their background and the colours change less often.
        const int apart = pixels_apart(ink, shapes[i].ink);
        const int swapped = cell_width_px * cell_height_px - apart;
        if (2 * apart < 2 * best->wrong + best->swapped) *best = {shapes[i].glyph, apart, false};
        if (2 * swapped + 1 < 2 * best->wrong + best->swapped) *best = {shapes[i].glyph, swapped, true};
    }
}

// The pictures chosen lately, by their pixels: a screen repeats the same few cells (a pattern,
// the edges of a box) over and over.
struct remembered_picture {
    uint64_t rows[cell_height_px];
    uint64_t folded;  // the rows folded into one word (see choose_cell_picture), compared first
    picture_characters allowed;
    cell_picture picture;
    bool used;
};

// Two places for each hash, the one used less lately given up for a new picture: a screen that
// goes back and forth between two states (a highlight moved) then never loses one of them to the
// other.
constexpr int remembered_sets = 256, ways = 2;
struct remembered_set {
    remembered_picture way[ways];
    uint8_t older;  // the way to give up next
};
remembered_set remembered[remembered_sets];

// The set of a cell's pixels: their rows folded into one word (each turned by a bit more than
// the one above it), hashed.
remembered_set& set_of(uint64_t folded) { return remembered[(folded * 0x9E3779B97F4A7C15ull) >> (64 - 8)]; }
static_assert(remembered_sets == 1 << 8, "set_of takes 8 bits of the hash");

// Pixel row y of the cell, as the plane holds it: colour numbers 0-7. The pictures are chosen
// from the colour numbers alone (the bits above them cleared); a pixel holding more bits would
// only never match a picture remembered.
uint64_t cell_row(const uint8_t* pixels, int stride, int y) {
    uint64_t row;
    std::memcpy(&row, pixels + y * stride, sizeof row);
    return row;
}

constexpr uint64_t colour_bits = 0x0707070707070707ull;

bool same_picture_asked(const remembered_picture& r, uint64_t folded, const uint8_t* pixels, int stride,
                        const picture_characters& allowed) {
    if (!r.used || r.folded != folded || r.allowed.ambiguous_narrow != allowed.ambiguous_narrow ||
        r.allowed.sextants != allowed.sextants)
        return false;
    uint64_t differ = 0;
    for (int y = 0; y < cell_height_px; ++y) differ |= r.rows[y] ^ cell_row(pixels, stride, y);
    return differ == 0;
}

cell_picture picture_of_rows(const uint64_t (&rows)[cell_height_px], const picture_characters& allowed);

}  // namespace

cell_picture choose_cell_picture(const uint8_t* pixels, int stride, const picture_characters& allowed) {
    // The pixels are read twice, to fold them and to compare them with a picture remembered,
    // rather than copied: a screen mostly repeats cells it has shown, and a copy costs more.
    uint64_t folded = 0;
    for (int y = 0; y < cell_height_px; ++y) folded = (folded << 1 | folded >> 63) ^ cell_row(pixels, stride, y);
    remembered_set& set = set_of(folded);
    for (int w = 0; w < ways; ++w)
        if (same_picture_asked(set.way[w], folded, pixels, stride, allowed)) {
            set.older = static_cast<uint8_t>(1 - w);
            return set.way[w].picture;
        }
    remembered_picture& r = set.way[set.older];
    set.older = static_cast<uint8_t>(1 - set.older);
    for (int y = 0; y < cell_height_px; ++y) r.rows[y] = cell_row(pixels, stride, y) & colour_bits;
    r.folded = folded;
    r.allowed = allowed;
    r.picture = picture_of_rows(r.rows, allowed);
    r.used = true;
    return r.picture;
}

namespace {

struct framed_outline {
    bool found;
    line_figure lines;
    uint8_t colour;
};

// The outline of a stroke of two inks: the cell holds exactly two colours besides the paper, the
// one that borders the paper (the outline) forms lines, and the other (the fill) lies inside it,
// hardly touching the paper.
framed_outline outline_of(const uint64_t (&rows)[cell_height_px], uint64_t lanes, uint8_t paper) {
    constexpr unsigned fewest_outline_pixels = 4;
    uint8_t inks[2];
    int ink_count = 0;
    for (uint8_t colour = 0; colour < 8; ++colour) {
        if (colour == paper || lane(lanes, colour) == 0) continue;
        if (ink_count == 2) return {};
        inks[ink_count++] = colour;
    }
    if (ink_count != 2) return {};
    auto colour_at = [&](int x, int y) { return static_cast<uint8_t>((rows[y] >> (8 * x)) & 7); };
    int bordering[2] = {0, 0};
    for (int y = 0; y < cell_height_px; ++y)
        for (int x = 0; x < cell_width_px; ++x) {
            const uint8_t c = colour_at(x, y);
            if (c == paper) continue;
            const bool by_paper = (x > 0 && colour_at(x - 1, y) == paper) ||
                                  (x + 1 < cell_width_px && colour_at(x + 1, y) == paper) ||
                                  (y > 0 && colour_at(x, y - 1) == paper) ||
                                  (y + 1 < cell_height_px && colour_at(x, y + 1) == paper);
            if (by_paper) ++bordering[c == inks[1]];
        }
    // The fill keeps off the paper (a pattern or a ribbon beside a line touches it all over): at
    // most a few of its pixels touch it.
    const int outline_index = bordering[1] > bordering[0] ? 1 : 0;
    const uint8_t outline_colour = inks[outline_index], fill_colour = inks[1 - outline_index];
    constexpr unsigned fill_bordering_share = 8;
    if (lane(lanes, outline_colour) < fewest_outline_pixels ||
        unsigned(bordering[1 - outline_index]) * fill_bordering_share > lane(lanes, fill_colour))
        return {};
    cell_bits outline{0, 0};
    for (int y = 0; y < cell_height_px; ++y) {
        uint8_t bits = 0;
        for (int x = 0; x < cell_width_px; ++x)
            if (colour_at(x, y) == outline_colour) bits |= static_cast<uint8_t>(1 << x);
        (y < 8 ? outline.top : outline.bottom) |= uint64_t{bits} << (8 * (y & 7));
    }
    const line_figure corner = find_corner(outline);
    const line_figure lines = corner.found ? corner : find_lines(outline, ink_pixels(outline));
    if (!lines.found) return {};
    return {true, lines, outline_colour};
}

// The commonest colour of a cell (the paper), the next (the ink), and the colour text stands on:
// the commonest other than black where it covers at least a quarter of the cell, else black.
struct cell_colours {
    uint8_t paper, ink, text_background;
};

cell_colours colours_of(uint64_t lanes) {
    constexpr unsigned cell_pixels = cell_width_px * cell_height_px;
    cell_colours c{0, 0, black};
    unsigned paper_count = 0, ink_count = 0, text_count = 0;
    for (uint8_t colour = 0; colour < 8; ++colour) {
        const unsigned n = lane(lanes, colour);
        if (n > paper_count) {
            c.ink = c.paper;
            ink_count = paper_count;
            c.paper = colour;
            paper_count = n;
        } else if (n > ink_count) {
            c.ink = colour;
            ink_count = n;
        }
        if (colour != black && n > text_count) {
            text_count = n;
            c.text_background = colour;
        }
    }
    if (text_count * 4 < cell_pixels) c.text_background = black;
    return c;
}

cell_picture picture_of_rows(const uint64_t (&rows)[cell_height_px], const picture_characters& allowed) {
    constexpr int cell_pixels = cell_width_px * cell_height_px;
    const uint64_t first = (rows[0] & 0xFF) * every_byte;
    uint64_t not_first = 0;
    for (int y = 0; y < cell_height_px; ++y) not_first |= rows[y] ^ first;
    if (not_first == 0) {
        const uint8_t colour = rows[0] & 7;
        const uint8_t behind_text = colour;  // a whole cell of one colour is more than a quarter
        return {' ', colour, colour, behind_text};
    }
    uint64_t lanes = 0;
    for (int y = 0; y < cell_height_px; ++y) lanes += count_eight_pixels(rows[y]);

    const cell_colours colours = colours_of(lanes);
    const uint8_t paper = colours.paper, ink = colours.ink, text_background = colours.text_background;

    cell_bits mask{0, 0};
    for (int y = 0; y < cell_height_px; ++y)
        (y < 8 ? mask.top : mask.bottom) |= uint64_t{ink_of_row(rows[y], paper)} << (8 * (y & 7));
    const int total = ink_pixels(mask);
    const bool neutral_only = !allowed.ambiguous_narrow;

    // A thick frame drawn as an outline round a fill (the drill's question box, the result
    // table's frame) is shown by its outline: thin lines of the least common of two inks.
    if (!neutral_only) {
        const framed_outline outline = outline_of(rows, lanes, paper);
        if (outline.found) return {outline.lines.glyph, outline.colour, paper, text_background};
    }

    block_match best{' ', total, false};
    if (cell_pixels - total < total) best = {' ', cell_pixels - total, true};
    match_blocks(plain_blocks.data(), plain_block_count, mask, neutral_only, &best);
    if (allowed.sextants) match_blocks(sextant_blocks.data(), sextant_count, mask, neutral_only, &best);

    // Thin lines are lost by every block: most of their pixels would be shown as paper.
    if (best.wrong * 3 > total) {
        const line_figure corner = neutral_only ? line_figure{} : find_corner(mask);
        const line_figure lines = corner.found ? corner : find_lines(mask, total);
        const uint8_t line_colour = (rows[lines.y] >> (8 * lines.x)) & 7;
        if (lines.found && (lines.neutral || !neutral_only)) return {lines.glyph, line_colour, paper, text_background};
    }
    // So are patterns spread evenly over the cell.
    if (best.wrong * 2 > total && total * 8 >= cell_pixels && spread_evenly(mask)) {
        uint32_t shade = total * 8 < cell_pixels * 3 ? light_shade : total * 8 < cell_pixels * 5 ? medium_shade : dark_shade;
        if (neutral_only) shade = light_shade;
        return {shade, ink, paper, text_background};
    }
    if (best.swapped) return {best.glyph, paper, ink, text_background};
    return {best.glyph, ink, paper, text_background};
}

}  // namespace
