/*
 * Packs characters into screen cells and appends to a string the bytes that make the terminal show
 * one cell. Sending keeps a fixed order: move the cursor, set colours and blink, write the
 * character. The first two compare with what the frame remembers of the terminal, send only the
 * difference and record the new state, so everything sent must keep that state true. Rows and
 * columns passed in are the frame's; the origin is added when an absolute position is sent.
 */
#include "platform/terminal/terminal_output.h"

#include "platform/machine/compose.h"
#include "platform/terminal/append_number.h"

// length must be at most 4. Bytes not used stay 0, so equal characters give equal words. A space
// keeps the foreground it is given here.
screen_cell cell_of_utf8(const char* bytes, uint8_t length, uint8_t foreground, uint8_t background, uint8_t look) {
    screen_cell c{0, length, foreground, background, look};
    std::memcpy(&c.utf8, bytes, length);
    return c;
}

// Packs the first UTF-8 byte lowest, which matches the byte copies elsewhere on a little-endian
// machine: U+2588 is E2 96 88 and becomes 0x8896E2.
screen_cell cell_of_code_point(uint32_t cp, uint8_t foreground, uint8_t background) {
    uint32_t bytes;
    uint8_t length;
    if (cp < 0x80) {
        bytes = cp;
        length = 1;
    } else if (cp < 0x800) {
        bytes = (0xC0 | (cp >> 6)) | (0x80 | (cp & 0x3F)) << 8;
        length = 2;
    } else if (cp < 0x10000) {
        bytes = (0xE0 | (cp >> 12)) | (0x80 | ((cp >> 6) & 0x3F)) << 8 | (0x80 | (cp & 0x3F)) << 16;
        length = 3;
    } else {
        bytes = (0xF0 | (cp >> 18)) | (0x80 | ((cp >> 12) & 0x3F)) << 8 | (0x80 | ((cp >> 6) & 0x3F)) << 16 |
                (0x80 | (cp & 0x3F)) << 24;
        length = 4;
    }
    // A blank shows no text colour.
    return {bytes, length, cp == ' ' ? any_colour : foreground, background, 0};
}

namespace {

int digits_of(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }

// base is 30 for text and 40 for background, giving 39 or 49 for the default, 38;2;r;g;b or
// 48;2;r;g;b in true colour, else 30-37 or 40-47.
void append_colour(terminal_frame* f, std::string* out, int base, uint8_t colour) {
    if (colour == default_colour) {
        append_number(out, base + 9);
    } else if (f->traits.true_colour) {
        append_number(out, base + 8);
        out->append(";2");
        for (uint32_t channel : {16u, 8u, 0u}) {
            out->push_back(';');
            append_number(out, static_cast<int>((colour_rgb[colour] >> channel) & 0xFF));
        }
    } else {
        append_number(out, base + ansi_colour(colour));
    }
}

void set_rendition(terminal_frame* f, std::string* out, const screen_cell& c) {
    const bool blink = c.look & look_blink;
    // A blank leaves the text colour alone, so a space between two letters of one colour costs no
    // colour change.
    const bool foreground = c.foreground != any_colour && c.foreground != f->foreground;
    const bool background = c.background != f->background;
    if (!foreground && !background && blink == f->blink) return;
    out->append("\x1b[");
    bool first = true;
    auto separate = [&] {
        if (!first) out->push_back(';');
        first = false;
    };
    if (blink != f->blink) {
        separate();
        out->append(blink ? "5" : "25");
        f->blink = blink;
    }
    if (foreground) {
        separate();
        append_colour(f, out, 30, c.foreground);
        f->foreground = c.foreground;
    }
    if (background) {
        separate();
        append_colour(f, out, 40, c.background);
        f->background = c.background;
    }
    out->push_back('m');
}

void append_utf8(std::string* out, const screen_cell& c) {
    char bytes[4];
    std::memcpy(bytes, &c.utf8, sizeof bytes);
    out->append(bytes, c.length);
}

}  // namespace

void move_cursor(terminal_frame* f, std::string* out, int row, int column) {
    if (f->cursor_row == row && f->cursor_column == column) return;
    // A relative move needs a known column. It is taken when its number has fewer digits: from
    // column 8 to 12, 4 is shorter than 13.
    if (f->cursor_row == row && f->cursor_column >= 0) {
        if (column == 0 && f->origin_column == 0) {
            out->push_back('\r');
        } else if (column > f->cursor_column && digits_of(column - f->cursor_column) < digits_of(column + 1)) {
            out->append("\x1b[");
            if (column - f->cursor_column > 1) append_number(out, column - f->cursor_column);
            out->push_back('C');
        } else {
            out->append("\x1b[");
            append_number(out, f->origin_column + column + 1);
            out->push_back('G');
        }
    } else if (f->cursor_row >= 0 && row == f->cursor_row + 1 && column == 0 && f->origin_column == 0) {
        out->append("\r\n");  // with output processing off, a line feed only moves down
    } else {
        out->append("\x1b[");
        append_number(out, f->origin_row + row + 1);
        // Without a column the terminal takes the first.
        if (f->origin_column + column > 0) {
            out->push_back(';');
            append_number(out, f->origin_column + column + 1);
        }
        out->push_back('H');
    }
    f->cursor_row = row;
    f->cursor_column = column;
}

// wanted is the whole row, since a pair also records the cell to its right.
void send_cell(terminal_frame* f, std::string* out, int row, int column, const screen_cell* wanted) {
    const screen_cell& c = wanted[column];
    const bool pair = (c.look & look_pair) && f->origin_column + column + 1 < f->width;
    if ((c.look & look_pair) && !pair) {
        // Half a character does not fit at the terminal's edge: a blank in its colours.
        screen_cell blank = cell_of_code_point(' ', c.foreground, c.background);
        move_cursor(f, out, row, column);
        set_rendition(f, out, blank);
        // The remembered column is not advanced: this is the terminal's last column, where the
        // cursor stays.
        out->push_back(' ');
    } else {
        move_cursor(f, out, row, column);
        set_rendition(f, out, c);
        if (pair && (c.look & look_not_wide) && f->traits.ambiguous != width_one) {
            // Both cells painted first, so that whatever width the terminal gives the sign no
            // cell keeps what it showed before; then the sign over them.
            out->append("  \x1b[");
            append_number(out, f->origin_column + column + 1);
            out->push_back('G');
            append_utf8(out, c);
            // The sign may have moved the cursor one column or two, so the next move must be
            // absolute.
            f->cursor_column = -1;
        } else {
            append_utf8(out, c);
            if (pair && (c.look & look_not_wide)) out->push_back(' ');
            f->cursor_column += pair ? 2 : 1;
            if (c.look & look_width_unsure) f->cursor_column = -1;
        }
    }
    // With line wrap off the cursor stays in the last column.
    if (f->origin_column + f->cursor_column >= f->width) f->cursor_column = -1;
    // The wanted cell is recorded even where a blank stood in, so it compares as shown and is not
    // sent again.
    f->sent[row][column] = c;
    if (pair) f->sent[row][column + 1] = wanted[column + 1];
}

