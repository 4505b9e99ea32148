#include "platform/text_plane.h"

#include "platform/machine.h"
#include "platform/sjis.h"

namespace {

constexpr text_cell blank_cell = {0x20, 7, cell_single};

// After a character lands in column 80 the position stays there until the next character
// arrives, and only that one wraps to the next row. So a text that ends exactly at the right
// edge, such as a row of blanks across the bottom line, neither scrolls the screen nor adds an
// empty line before its line end. The wrap belongs to that one row; moving the position anywhere
// cancels it.
bool wrap_pending = false;
int wrap_row = 0;

bool wrap_is_pending() { return wrap_pending && machine.text_row == wrap_row && machine.text_column == text_columns; }

void set_wrap_pending() {
    machine.text_column = text_columns;
    wrap_pending = true;
    wrap_row = machine.text_row;
}

text_cell& cell_at(int row, int column) { return machine.text[row - 1][column - 1]; }

void scroll_up() {
    for (int row = 1; row < text_rows; ++row)
        for (int column = 1; column <= text_columns; ++column) cell_at(row, column) = cell_at(row + 1, column);
    for (int column = 1; column <= text_columns; ++column) cell_at(text_rows, column) = blank_cell;
}

void next_row() {
    wrap_pending = false;
    machine.text_column = 1;
    if (machine.text_row < text_rows)
        ++machine.text_row;
    else
        scroll_up();
}

void blank_if(int row, int column, cell_kind kind) {
    if (column < 1 || column > text_columns) return;
    text_cell& cell = cell_at(row, column);
    if (cell.kind != kind) return;
    cell.byte = 0x20;
    cell.kind = cell_single;
}

// Frees a cell for new output: a double-byte character it was half of loses its other half.
void detach(int row, int column) {
    text_cell& cell = cell_at(row, column);
    if (cell.kind == cell_lead) blank_if(row, column + 1, cell_trail);
    if (cell.kind == cell_trail) blank_if(row, column - 1, cell_lead);
    cell = text_cell{0x20, cell.attribute, cell_single};
}

// Output at the text position, which moves on by the cells taken.
void put_single(uint8_t byte) {
    if (wrap_is_pending()) next_row();
    detach(machine.text_row, machine.text_column);
    cell_at(machine.text_row, machine.text_column) = text_cell{byte, machine.text_attribute, cell_single};
    if (machine.text_column < text_columns)
        ++machine.text_column;
    else
        set_wrap_pending();
}

void put_double(uint8_t lead, uint8_t trail) {
    if (wrap_is_pending()) next_row();
    if (machine.text_column == text_columns) {
        put_single(0x20);
        next_row();
    }
    const int row = machine.text_row, column = machine.text_column;
    detach(row, column);
    detach(row, column + 1);
    cell_at(row, column) = text_cell{lead, machine.text_attribute, cell_lead};
    cell_at(row, column + 1) = text_cell{trail, machine.text_attribute, cell_trail};
    if (column + 2 <= text_columns)
        machine.text_column = column + 2;
    else
        set_wrap_pending();
}

bool is_single_character(uint8_t byte) { return (byte >= 0x20 && byte <= 0x7E) || is_half_width_kana(byte); }

int clamped(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

void text_clear() {
    for (auto& row : machine.text)
        for (auto& cell : row) cell = blank_cell;
    machine.text_row = 1;
    machine.text_column = 1;
    wrap_pending = false;
    machine_changed();
}

void text_set_position(int row, int column) {
    machine.text_row = clamped(row, 1, text_rows);
    machine.text_column = clamped(column, 1, text_columns);
    wrap_pending = false;
    machine_changed();
}

int text_set_attribute(int attribute) {
    const int previous = machine.text_attribute;
    machine.text_attribute = static_cast<uint8_t>(attribute >= 0 && attribute <= 31 ? attribute : 7);
    machine_changed();
    return previous;
}

void text_write(const char* bytes, size_t n) {
    if (!bytes || n == 0) return;
    // The position is kept in range here too, so a machine set up by hand cannot send output
    // outside the plane.
    machine.text_row = clamped(machine.text_row, 1, text_rows);
    machine.text_column = clamped(machine.text_column, 1, text_columns);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        if (byte == '\n') {
            next_row();
        } else if (byte == '\r') {
            machine.text_column = 1;
            wrap_pending = false;
        } else if (is_sjis_lead(byte)) {
            if (i + 1 < n && is_sjis_trail(static_cast<uint8_t>(bytes[i + 1]))) {
                put_double(byte, static_cast<uint8_t>(bytes[i + 1]));
                ++i;
            } else {
                put_single(0x20);
            }
        } else if (is_single_character(byte)) {
            put_single(byte);
        } else if (byte >= 0x80) {
            put_single(0x20);  // 0x80, 0xA0 and 0xFD-0xFF: no character, but a cell all the same
        }
        // Other control bytes print nothing.
    }
    machine_changed();
}
