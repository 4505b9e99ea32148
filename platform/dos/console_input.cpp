#include "platform/dos/console_input.h"

#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/text/sjis.h"
#include "platform/machine/text_plane.h"

namespace {

constexpr uint8_t char_backspace = 0x08;
constexpr uint8_t char_return = 0x0D;

// Where the first byte of an echoed character sits on the text plane.
struct cell_position {
    int row, column;
};

bool is_storable(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || is_half_width_kana(c); }

bool cell_holds(const machine_planes& m, cell_position p, uint8_t byte, cell_kind kind) {
    if (p.row < 1 || p.row > text_rows || p.column < 1 || p.column > text_columns) return false;
    const text_cell& c = m.text[p.row - 1][p.column - 1];
    return c.byte == byte && c.kind == kind;
}

// Echoes one character and finds where it landed: at the text position, at the start of the
// next row when it did not fit, and either of them one row higher when the echo scrolled the
// plane. *scrolled tells the caller to move its earlier positions up too.
cell_position echo(machine_planes& m, damage_marks& damage, const char* bytes, size_t n, bool* scrolled) {
    cell_position before = {m.text_row, m.text_column};
    text_write(m, damage, bytes, n);
    uint8_t first = static_cast<uint8_t>(bytes[0]);
    cell_kind kind = n == 2 ? cell_lead : cell_single;
    const cell_position candidates[] = {
        before,
        {before.row + 1, 1},
        {before.row - 1, before.column},
        {before.row, 1},
    };
    for (int i = 0; i < 4; ++i) {
        if (cell_holds(m, candidates[i], first, kind)) {
            *scrolled = i >= 2;
            return candidates[i];
        }
    }
    *scrolled = false;
    return before;
}

// Blanks a character's cells directly, so erasing at the bottom right never scrolls.
void blank_cells(machine_planes& m, damage_marks& damage, cell_position p, int width) {
    for (int i = 0; i < width && p.column + i <= text_columns; ++i) {
        text_cell& c = m.text[p.row - 1][p.column - 1 + i];
        c.byte = 0x20;
        c.kind = cell_single;
        c.attribute = m.text_attribute;
    }
    mark_text_rows(damage, p.row, p.row);
}

}  // namespace

int console_read_char() { return character_of(platform_read_key()); }

int console_key_waiting() { return platform_key_waiting() ? 1 : 0; }

size_t console_read_line(machine_planes& m, damage_marks& damage, char* buffer, size_t size) {
    if (size == 0) return 0;
    // One start position per stored byte; the trail byte of a double-byte character repeats the
    // position of its lead byte.
    constexpr size_t position_limit = 256;
    cell_position starts[position_limit];
    size_t capacity = size - 1 < position_limit ? size - 1 : position_limit;
    size_t length = 0;
    int pending_lead = -1;  // a double-byte character arrives as two presses

    for (;;) {
        uint8_t c = character_of(platform_read_key());
        if (pending_lead >= 0) {
            uint8_t lead = static_cast<uint8_t>(pending_lead);
            pending_lead = -1;
            if (is_sjis_trail(c)) {
                if (length + 2 <= capacity) {
                    char pair[2] = {static_cast<char>(lead), static_cast<char>(c)};
                    bool scrolled = false;
                    cell_position at = echo(m, damage, pair, 2, &scrolled);
                    if (scrolled)
                        for (size_t i = 0; i < length; ++i) --starts[i].row;
                    buffer[length] = pair[0];
                    buffer[length + 1] = pair[1];
                    starts[length] = starts[length + 1] = at;
                    length += 2;
                }
                continue;
            }
        }
        if (c == char_return) break;
        if (c == char_backspace) {
            if (length == 0) continue;
            int width = length >= 2 && starts[length - 1].row == starts[length - 2].row &&
                                starts[length - 1].column == starts[length - 2].column
                            ? 2
                            : 1;
            length -= static_cast<size_t>(width);
            cell_position at = starts[length];
            if (at.row >= 1) blank_cells(m, damage, at, width);
            text_set_position(m, damage, at.row, at.column);
            continue;
        }
        if (is_sjis_lead(c) && !is_half_width_kana(c)) {
            pending_lead = c;
            continue;
        }
        if (!is_storable(c) || length >= capacity) continue;
        char one = static_cast<char>(c);
        bool scrolled = false;
        cell_position at = echo(m, damage, &one, 1, &scrolled);
        if (scrolled)
            for (size_t i = 0; i < length; ++i) --starts[i].row;
        buffer[length] = one;
        starts[length] = at;
        ++length;
    }
    buffer[length] = 0;
    return length;
}
