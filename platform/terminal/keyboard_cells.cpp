#include "platform/terminal/keyboard_cells.h"

#include <cstring>
#include <span>

#include "platform/keys/keyboard.h"
#include "platform/text/sjis.h"

namespace {

constexpr uint8_t reversed = 0x08;

// The picture's pixels in the terminal's cells of 8 x 16: a key's left edge rounded to a cell.
int column_of(int x_px) { return (x_px + cell_width_px / 2) / cell_width_px; }
int key_row_of(const picture_key& k) { return (k.y - keyboard_top_px + key_row_px / 2) / key_row_px; }

uint8_t finger_attribute(typing_finger finger) {
    switch (finger) {
    case left_little: case right_little: return magenta | reversed;
    case left_ring: case right_ring: return cyan | reversed;
    case left_middle: case right_middle: return green | reversed;
    case left_index: case right_index: return yellow | reversed;
    case thumbs: return white | reversed;
    case no_finger: break;
    }
    return white;  // a key for no finger: its name alone
}

struct text_area {
    text_cell (*rows)[text_columns];
    void put(int row, int column, uint8_t byte, uint8_t attribute, cell_kind kind = cell_single) {
        if (row < 0 || row >= keyboard_cell_rows || column < 0 || column >= text_columns) return;
        rows[row][column] = {byte, attribute, kind};
    }
    // Shift-JIS text from column on, in the attribute; a double-byte character that does not fit
    // is left out.
    void write(int row, int column, const char* text, uint8_t attribute) {
        for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p; ++column, ++p) {
            if (is_sjis_lead(p[0]) && p[1]) {
                if (column + 1 >= text_columns) return;
                put(row, column, p[0], attribute, cell_lead);
                put(row, ++column, *++p, attribute, cell_trail);
            } else {
                put(row, column, p[0], attribute);
            }
        }
    }
    void fill(int row, int first, int last, uint8_t attribute) {
        for (int column = first; column <= last; ++column) put(row, column, ' ', attribute);
    }
};

bool is_lower_letter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// The characters a key's legends show, as the picture shows them: the capital alone for a
// letter, a shifted character only where SHIFT changes it.
void write_legends(text_area& area, const keyboard_view& view, const picture_key& k, int row, int column,
                   uint8_t attribute) {
    struct slot {
        uint8_t state;
        int row, column;
    };
    const slot slots[] = {{0, 1, 0}, {shift_held, 0, 0}, {kana_locked, 1, 2}, {kana_locked | shift_held, 0, 2}};
    for (const slot& s : slots) {
        const uint8_t plain = key_types(view.layout, k, s.state & kana_locked);
        const uint8_t shown = key_types(view.layout, k, s.state);
        if (!shown || (s.state == 0 && is_lower_letter(plain)) || ((s.state & shift_held) && shown == plain)) continue;
        area.put(row + s.row, column + s.column, shown, attribute);
    }
}

bool held(const keyboard_view& view, const picture_key& k) {
    switch (k.role) {
    case role_shift_left: case role_shift_right: return view.shift_state & shift_held;
    case role_ctrl: return view.shift_state & ctrl_held;
    case role_grph: return view.shift_state & grph_held;
    default: return false;
    }
}

void write_key(text_area& area, const keyboard_view& view, const picture_key& k, bool lit) {
    const uint8_t attribute = lit ? red | reversed : held(view, k) ? blue | reversed : finger_attribute(k.finger);
    const int row = 2 * key_row_of(k);
    // The last column of a key is the gap to the next.
    const int first = column_of(k.x), last = column_of(k.x + k.width) - 2;
    const int rows = k.height > key_row_px / 2 ? 2 : 1;
    for (int r = 0; r < rows; ++r) area.fill(row + r, first, last, attribute);
    if (k.lower_height > 0)
        for (int r = 2; r < 4; ++r) area.fill(row + r, column_of(k.lower_x), last, attribute);
    if (k.role == role_character)
        write_legends(area, view, k, row, first, attribute);
    else if (k.label)
        area.write(row, first, k.label, attribute);
}

struct finger_name {
    typing_finger finger;
    const char* name;
};

constexpr finger_name finger_names[] = {
    {left_little, "小指"}, {left_ring, "薬指"}, {left_middle, "中指"}, {left_index, "人差指"}, {thumbs, "親指"},
};

// The finger colours, or the key hints of the screen named, then the lights at the places of
// the picture's.
void write_strip(text_area& area, const keyboard_view& view) {
    constexpr int row = keyboard_cell_rows - 1;
    const char* keys = screen_keys_line(view.hints, hints_columns(view.layout));
    if (*keys) {
        area.write(row, column_of(hints_left_px), keys, white);
        // A Shift-JIS byte takes a cell, so the marks' bytes are their columns.
        char marks[most_hints_columns + 1];
        screen_marks_line(view.hints, marks, sizeof marks);
        const int marks_column = column_of(hints_right_px(view.layout)) - static_cast<int>(std::strlen(marks));
        if (*marks) area.write(row, marks_column, marks, yellow);
    } else {
        int column = column_of(keyboard_left_px);
        for (const finger_name& f : finger_names) {
            area.put(row, column, ' ', finger_attribute(f.finger));
            area.write(row, column + 2, f.name, white);
            column += 3 + static_cast<int>(std::strlen(f.name)) + 1;
        }
    }
    const bool kana = view.shift_state & kana_locked, caps = view.shift_state & caps_locked;
    area.write(row, column_of(kana_led_centre_x - led_radius_px), "カナ", kana ? green | reversed : blue);
    area.write(row, column_of(caps_led_centre_x - led_radius_px), "CAPS", caps ? green | reversed : blue);
}

}  // namespace

void keyboard_as_text(const keyboard_view& view, text_cell (*rows)[text_columns]) {
    for (int row = 0; row < keyboard_cell_rows; ++row)
        for (text_cell& cell : rows[row]) cell = {' ', white, cell_single};
    text_area area{rows};
    write_strip(area, view);
    const std::span<const picture_key> keys = layout_keys(view.layout);
    const expected_keys expected = keys_for_character(view.layout, view.expected_character, view.shift_state);
    for (size_t i = 0; i < keys.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool lit = index == expected.key || index == expected.shift_key ||
                         (expected.toggle_kana && keys[i].role == role_kana);
        write_key(area, view, keys[i], lit);
    }
}
