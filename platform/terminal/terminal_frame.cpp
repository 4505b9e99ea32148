#include "platform/terminal/terminal_frame.h"

#include <cstdio>
#include <cstring>

#include "platform/cp932_utf8.h"

namespace {

void append_number(std::string* out, int n) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) out->push_back(digits[--length]);
}

void move_cursor(std::string* out, int row, int column) {
    out->append("\x1b[");
    append_number(out, row);
    out->push_back(';');
    append_number(out, column);
    out->push_back('H');
}

// The graphic rendition the terminal is in; -1 where it is not known.
struct rendition {
    int foreground, background;
    bool reverse, blink;
};

// Sends only what differs from the terminal's rendition. Turning reverse or blink off needs a
// reset, which forgets the colours too.
void set_rendition(std::string* out, rendition* now, const rendition& want) {
    bool reset = (now->reverse && !want.reverse) || (now->blink && !want.blink);
    if (reset) *now = {-1, -1, false, false};
    if (now->foreground == want.foreground && now->background == want.background && now->reverse == want.reverse &&
        now->blink == want.blink)
        return;
    out->append("\x1b[");
    bool first = true;
    auto parameter = [&](int p) {
        if (!first) out->push_back(';');
        append_number(out, p);
        first = false;
    };
    if (reset) parameter(0);
    if (now->foreground != want.foreground) parameter(30 + want.foreground);
    if (now->background != want.background) parameter(40 + want.background);
    if (want.blink && !now->blink) parameter(5);
    if (want.reverse && !now->reverse) parameter(7);
    out->push_back('m');
    *now = want;
}

// One row of text cells, clipped to width columns.
void append_row(std::string* out, rendition* now, const text_cell* cells, int width,
                const uint8_t backgrounds[text_columns]) {
    static const utf8_char blank = {{' '}, 1, false};
    int columns = width < text_columns ? width : text_columns;
    for (int column = 0; column < columns; ++column) {
        const text_cell& cell = cells[column];
        const utf8_char* glyph = &blank;
        bool double_width = false;
        if (cell.kind == cell_lead) {
            if (column + 1 < columns && cells[column + 1].kind == cell_trail) {
                const utf8_char& c = cp932_double_utf8(cell.byte, cells[column + 1].byte);
                if (c.length) {
                    glyph = &c;
                    double_width = true;
                }
            }
        } else if (cell.kind == cell_single && cell.byte != ' ') {
            const utf8_char& c = cp932_single_utf8(cell.byte);
            if (c.length) glyph = &c;
        }
        rendition want = {ansi_colour(cell.attribute & 7), backgrounds[column], (cell.attribute & 8) != 0,
                          (cell.attribute & 16) != 0};
        // A blank shows no text colour and no blinking unless it is reversed.
        if (glyph == &blank && !want.reverse) {
            want.foreground = now->foreground < 0 ? 7 : now->foreground;
            want.blink = now->blink;
        }
        set_rendition(out, now, want);
        if (double_width) {
            out->append(glyph->bytes, glyph->length);
            if (!glyph->wide) {
                // Its width is a matter of the terminal's settings: put the cursor where it belongs.
                out->append("\x1b[");
                append_number(out, column + 3);
                out->push_back('G');
            }
            ++column;
        } else if (glyph == &blank) {
            out->push_back(' ');
        } else {
            out->append(glyph->bytes, glyph->length);
        }
    }
}

void append_note(std::string* out, int row, int width, const char* note, int foreground, int background) {
    move_cursor(out, row, 1);
    out->append("\x1b[0;");
    append_number(out, 30 + foreground);
    out->push_back(';');
    append_number(out, 40 + background);
    out->push_back('m');
    size_t length = std::strlen(note);
    out->append(note, length < static_cast<size_t>(width) ? length : static_cast<size_t>(width));
    out->append("\x1b[K");
}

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

uint64_t count_eight_pixels(uint64_t eight) {
    // Most pixel rows of a cell are black or one colour throughout.
    if (eight == 0) return 0;
    if (eight == (eight & 0xFF) * 0x0101010101010101ull) return uint64_t{cell_width_px} << 8 * (eight & 7);
    uint64_t x = eight & 0x0707070707070707ull;
    x = (x | (x >> 5)) & 0x003F003F003F003Full;
    x = (x | (x >> 10)) & 0x00000FFF00000FFFull;
    return pixel_quads.of[x & 0xFFF] + pixel_quads.of[x >> 32];
}

}  // namespace

void approximate_cell_backgrounds(const machine_state& m, uint8_t backgrounds[text_rows][text_columns]) {
    if (!m.graphics_shown) {
        std::memset(backgrounds, 0, sizeof(uint8_t) * text_rows * text_columns);
        return;
    }
    constexpr unsigned quarter = cell_width_px * cell_height_px / 4;
    for (int row = 0; row < text_rows; ++row) {
        uint64_t lanes[text_columns] = {};
        for (int y = row * cell_height_px; y < (row + 1) * cell_height_px; ++y) {
            const uint8_t* line = m.graphics[y];
            for (int column = 0; column < text_columns; ++column) {
                uint64_t eight;
                std::memcpy(&eight, line + column * cell_width_px, sizeof eight);
                lanes[column] += count_eight_pixels(eight);
            }
        }
        for (int column = 0; column < text_columns; ++column) {
            int best = black;
            unsigned best_count = 0;
            for (int colour = blue; colour <= white; ++colour) {
                unsigned count = (lanes[column] >> 8 * colour) & 0xFF;
                if (count > best_count) {
                    best = colour;
                    best_count = count;
                }
            }
            backgrounds[row][column] = best_count >= quarter ? ansi_colour(static_cast<uint8_t>(best)) : 0;
        }
    }
}

void build_terminal_frame(const machine_state& m, std::string* out, int width, int height, const char* status_line) {
    uint8_t backgrounds[text_rows][text_columns];
    approximate_cell_backgrounds(m, backgrounds);

    out->append("\x1b[?25l\x1b[0m");
    rendition now = {-1, -1, false, false};
    int rows = height < text_rows ? height : text_rows;
    for (int row = 0; row < rows; ++row) {
        move_cursor(out, row + 1, 1);
        append_row(out, &now, m.text[row], width, backgrounds[row]);
    }
    if (width < text_columns || height < text_rows) {
        char note[96];
        std::snprintf(note, sizeof note, "This terminal has %d x %d cells; the screen needs 80 x 25.", width, height);
        if (height > 0) append_note(out, rows, width, note, 0, 3);
    } else if (status_line && height > text_rows) {
        append_note(out, text_rows + 1, width, status_line, 7, 0);
    }
    out->append("\x1b[0m");
    bool cursor_fits = m.text_row <= rows && m.text_column <= width;
    if (m.cursor_shown && cursor_fits) {
        move_cursor(out, m.text_row, m.text_column);
        out->append("\x1b[?25h");
    }
}
