#include "platform/compose.h"

#include <cstring>

#include "platform/glyphs.h"
#include "platform/machine.h"

const uint32_t colour_rgb[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

namespace {

// The frame is built one pixel row at a time in colour numbers, where a text cell's row is one
// 8-byte word: its glyph byte is spread to a byte mask and blended in with two logic operations.
// Only then are the 640 colour numbers turned into output pixels, in a loop plain enough for the
// compiler to vectorise. Rows of text cells with nothing to draw are converted straight from the
// graphics plane.

constexpr uint64_t spread_bits(unsigned bits) {
    uint64_t mask = 0;
    for (int i = 0; i < 8; ++i)
        if (bits & (0x80u >> i)) mask |= uint64_t{0xFF} << (8 * i);  // leftmost pixel at the lowest address
    return mask;
}

struct byte_masks {
    uint64_t of[256];
};

constexpr byte_masks make_byte_masks() {
    byte_masks masks{};
    for (unsigned bits = 0; bits < 256; ++bits) masks.of[bits] = spread_bits(bits);
    return masks;
}

constexpr byte_masks glyph_masks = make_byte_masks();

constexpr uint64_t every_byte = 0x0101010101010101;

// What one text cell adds to the pixel rows it covers.
struct cell_drawing {
    const uint8_t* glyph;  // first glyph byte for this cell; row r is at glyph[r * stride]
    int stride;            // 1 for a half-width glyph, 2 for a half of a full-width one
    uint64_t colour;       // the colour number in every byte
    uint64_t invert;       // all ones for reverse video
    int column;            // 0-79
};

struct text_row_drawing {
    cell_drawing cells[text_columns];
    int count;
};

bool glyph_is_blank(const uint8_t* glyph, int stride) {
    uint8_t any = 0;
    for (int r = 0; r < cell_height_px; ++r) any |= glyph[r * stride];
    return any == 0;
}

// The glyph bytes of a cell, or null when it shows none: a half of a double-byte character
// reads its glyph through the cell of the other half.
const uint8_t* cell_glyph(const text_cell* row, int column, int* stride) {
    const text_cell& cell = row[column];
    *stride = 2;
    if (cell.kind == cell_lead) {
        if (column + 1 >= text_columns || row[column + 1].kind != cell_trail) return nullptr;
        return full_width_glyph(cell.byte, row[column + 1].byte);
    }
    if (cell.kind == cell_trail) {
        if (column == 0 || row[column - 1].kind != cell_lead) return nullptr;
        return full_width_glyph(row[column - 1].byte, cell.byte) + 1;
    }
    *stride = 1;
    return cell.byte == 0x20 ? nullptr : half_width_glyph(cell.byte);
}

void plan_text_row(int row, bool blink_visible, text_row_drawing* plan) {
    static const uint8_t no_glyph[2 * cell_height_px] = {};
    plan->count = 0;
    const text_cell* cells = machine.text[row];
    for (int column = 0; column < text_columns; ++column) {
        const uint8_t attribute = cells[column].attribute;
        if ((attribute & 0x10) && !blink_visible) continue;
        const bool reverse = attribute & 0x08;
        int stride;
        const uint8_t* glyph = cell_glyph(cells, column, &stride);
        if (!glyph || glyph_is_blank(glyph, stride)) {
            if (!reverse) continue;
            glyph = no_glyph;
            stride = 1;
        }
        plan->cells[plan->count++] =
            cell_drawing{glyph, stride, (attribute & 7) * every_byte, reverse ? ~uint64_t{0} : 0, column};
    }
}

// Colour numbers of one pixel row with the text over them.
const uint8_t* composed_line(int y, const text_row_drawing& plan, uint8_t* line) {
    static const uint8_t black_line[screen_width_px] = {};
    const uint8_t* graphics = machine.graphics_shown ? machine.graphics[y] : black_line;
    if (plan.count == 0) return graphics;
    std::memcpy(line, graphics, screen_width_px);
    const int glyph_row = y % cell_height_px;
    for (int i = 0; i < plan.count; ++i) {
        const cell_drawing& cell = plan.cells[i];
        const uint64_t mask = glyph_masks.of[cell.glyph[glyph_row * cell.stride]] ^ cell.invert;
        uint8_t* pixels = line + cell.column * cell_width_px;
        uint64_t word;
        std::memcpy(&word, pixels, 8);
        word = (word & ~mask) | (cell.colour & mask);
        std::memcpy(pixels, &word, 8);
    }
    return line;
}

// The colours are pure, so each channel is all ones or all zeros by one bit of the colour number.
inline uint8_t channel(uint8_t colour, int bit) { return static_cast<uint8_t>(0 - ((colour >> bit) & 1)); }

void line_to_rgb(const uint8_t* __restrict colours, uint8_t* __restrict out) {
    for (int x = 0; x < screen_width_px; ++x) {
        const uint8_t c = colours[x] & 7;
        out[3 * x + 0] = channel(c, 2);
        out[3 * x + 1] = channel(c, 1);
        out[3 * x + 2] = channel(c, 0);
    }
}

void line_to_xrgb(const uint8_t* __restrict colours, uint32_t* __restrict out) {
    for (int x = 0; x < screen_width_px; ++x) {
        const uint32_t c = colours[x];
        out[x] = ((c & 4) * 0x3FC000u) | ((c & 2) * 0x7F80u) | ((c & 1) * 0xFFu);
    }
}

template <typename unit, typename convert>
void compose(unit* out, int units_per_line, bool blink_visible, convert line_to_output) {
    text_row_drawing plan;
    uint8_t line[screen_width_px];
    for (int row = 0; row < text_rows; ++row) {
        plan_text_row(row, blink_visible, &plan);
        for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y)
            line_to_output(composed_line(y, plan, line), out + static_cast<long>(y) * units_per_line);
    }
}

}  // namespace

void compose_frame_rgb(uint8_t* out, bool blink_visible) { compose(out, 3 * screen_width_px, blink_visible, line_to_rgb); }

void compose_frame_xrgb(uint32_t* out, bool blink_visible) { compose(out, screen_width_px, blink_visible, line_to_xrgb); }
