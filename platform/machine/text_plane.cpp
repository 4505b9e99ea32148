#include "platform/machine/text_plane.h"

#include "platform/text/sjis.h"

namespace {

constexpr text_cell blank_cell = {0x20, 7, cell_single};

// After a character lands in column 80 the position stays there until the next character
// arrives, and only that one wraps to the next row. So a text that ends exactly at the right
// edge, such as a row of blanks across the bottom line, neither scrolls the screen nor adds an
// empty line before its line end. The wrap belongs to that one row; moving the position anywhere
// cancels it.
bool wrap_is_pending(const machine_planes& m) {
    return m.wrap_pending && m.text_row == m.wrap_row && m.text_column == text_columns;
}

void set_wrap_pending(machine_planes& m) {
    m.text_column = text_columns;
    m.wrap_pending = true;
    m.wrap_row = m.text_row;
}

text_cell& cell_at(machine_planes& m, int row, int column) { return m.text[row - 1][column - 1]; }

void scroll_up(machine_planes& m, damage_marks& damage) {
    for (int row = 1; row < text_rows; ++row)
        for (int column = 1; column <= text_columns; ++column) cell_at(m, row, column) = cell_at(m, row + 1, column);
    for (int column = 1; column <= text_columns; ++column) cell_at(m, text_rows, column) = blank_cell;
    mark_text_rows(damage, 1, text_rows);
}

void next_row(machine_planes& m, damage_marks& damage) {
    m.wrap_pending = false;
    m.text_column = 1;
    if (m.text_row < text_rows)
        ++m.text_row;
    else
        scroll_up(m, damage);
}

// Blanks the cell at index i of a row (column i + 1) if it holds the given half of a character.
void blank_if(text_cell* cells, int i, cell_kind kind) {
    if (i < 0 || i >= text_columns || cells[i].kind != kind) return;
    cells[i].byte = 0x20;
    cells[i].kind = cell_single;
}

// Frees cell i of a row for new output: a double-byte character it was half of loses its other
// half. Most cells written over hold single characters or blanks, so that is tested first.
void detach(text_cell* cells, int i) {
    text_cell& cell = cells[i];
    if (cell.kind != cell_single) {
        if (cell.kind == cell_lead) blank_if(cells, i + 1, cell_trail);
        if (cell.kind == cell_trail) blank_if(cells, i - 1, cell_lead);
    }
    cell = text_cell{0x20, cell.attribute, cell_single};
}

// Output at the text position, which moves on by the cells taken.
void put_single(machine_planes& m, damage_marks& damage, uint8_t byte) {
    if (wrap_is_pending(m)) next_row(m, damage);
    text_cell* cells = m.text[m.text_row - 1];
    const int i = m.text_column - 1;
    detach(cells, i);
    cells[i] = text_cell{byte, m.text_attribute, cell_single};
    if (m.text_column < text_columns)
        ++m.text_column;
    else
        set_wrap_pending(m);
}

void put_double(machine_planes& m, damage_marks& damage, uint8_t lead, uint8_t trail) {
    if (wrap_is_pending(m)) next_row(m, damage);
    if (m.text_column == text_columns) {
        put_single(m, damage, 0x20);
        next_row(m, damage);
    }
    const int column = m.text_column;
    text_cell* cells = m.text[m.text_row - 1];
    detach(cells, column - 1);
    detach(cells, column);
    cells[column - 1] = text_cell{lead, m.text_attribute, cell_lead};
    cells[column] = text_cell{trail, m.text_attribute, cell_trail};
    if (column + 2 <= text_columns)
        m.text_column = column + 2;
    else
        set_wrap_pending(m);
}

bool is_single_character(uint8_t byte) { return (byte >= 0x20 && byte <= 0x7E) || is_half_width_kana(byte); }

int clamped(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

void text_clear(machine_planes& m, damage_marks& damage) {
    for (auto& row : m.text)
        for (auto& cell : row) cell = blank_cell;
    m.text_row = 1;
    m.text_column = 1;
    m.wrap_pending = false;
    mark_text_rows(damage, 1, text_rows);
}

void text_set_position(machine_planes& m, damage_marks& damage, int row, int column) {
    m.text_row = clamped(row, 1, text_rows);
    m.text_column = clamped(column, 1, text_columns);
    m.wrap_pending = false;
    mark_changed(damage);
}

int text_set_attribute(machine_planes& m, damage_marks& damage, int attribute) {
    const int previous = m.text_attribute;
    m.text_attribute = static_cast<uint8_t>(attribute >= 0 && attribute <= 31 ? attribute : 7);
    mark_changed(damage);
    return previous;
}

void text_write(machine_planes& m, damage_marks& damage, const char* bytes, size_t n) {
    if (!bytes || n == 0) return;
    // The position is kept in range here too, so planes set up by hand cannot send output
    // outside the plane.
    m.text_row = clamped(m.text_row, 1, text_rows);
    m.text_column = clamped(m.text_column, 1, text_columns);
    // Output only moves down the plane, and a scroll marks every row itself.
    const int first_row = m.text_row;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        if (byte == '\n') {
            next_row(m, damage);
        } else if (byte == '\r') {
            m.text_column = 1;
            m.wrap_pending = false;
        } else if (is_sjis_lead(byte)) {
            if (i + 1 < n && is_sjis_trail(static_cast<uint8_t>(bytes[i + 1]))) {
                put_double(m, damage, byte, static_cast<uint8_t>(bytes[i + 1]));
                ++i;
            } else {
                put_single(m, damage, 0x20);
            }
        } else if (is_single_character(byte)) {
            put_single(m, damage, byte);
        } else if (byte >= 0x80) {
            put_single(m, damage, 0x20);  // 0x80, 0xA0 and 0xFD-0xFF: no character, but a cell all the same
        }
        // Other control bytes print nothing.
    }
    mark_text_rows(damage, first_row, m.text_row);
}
