#include "platform/keys/keyboard_layouts.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/keys/host_keys.h"  // the usages of the host keys the pictures name
#include "platform/keys/keyboard.h"

namespace {

constexpr uint16_t usage_of_letter(char letter) { return static_cast<uint16_t>(usage_a + (letter - 'a')); }

// The first key code of each row of character keys, and the letters of the letter rows in key
// order, from which a key's host key follows.
constexpr uint8_t number_row_first = key_1, q_row_first = key_q, a_row_first = key_a, z_row_first = key_z;
constexpr char q_row_letters[] = "qwertyuiop";
constexpr char a_row_letters[] = "asdfghjkl";
constexpr char z_row_letters[] = "zxcvbnm";

// The host key at the place of a PC-98 character key. The JIS host has the PC-98's keys in the
// same places; the US host lacks ¥, ] and ロ, whose places the caller gives its own keys.
uint16_t host_usage_of(uint8_t code) {
    if (code >= number_row_first && code < key_0) return static_cast<uint16_t>(usage_1 + (code - number_row_first));
    if (code >= key_q && code <= key_p) return usage_of_letter(q_row_letters[code - key_q]);
    if (code >= key_a && code <= key_l) return usage_of_letter(a_row_letters[code - key_a]);
    if (code >= key_z && code <= key_m) return usage_of_letter(z_row_letters[code - key_z]);
    switch (code) {
    case key_0: return usage_0;
    case key_minus: return usage_minus;
    case key_caret: return usage_equals;
    case key_yen: return usage_international3;
    case key_at: return usage_left_bracket;
    case key_open_bracket: return usage_right_bracket;
    case key_semicolon: return usage_semicolon;
    case key_colon: return usage_apostrophe;
    case key_close_bracket: return usage_backslash;
    case key_comma: return usage_comma;
    case key_period: return usage_period;
    case key_slash: return usage_slash;
    case key_underscore: return usage_international1;
    default: return 0;
    }
}

// Fingers by column of the character rows (column 0 under the 1, Q, A and Z keys): little, ring
// and middle to the left, two columns for each index finger, then the right hand's, with every
// key beyond the ring finger's column for the right little finger.
typing_finger finger_of_column(int column) {
    static const typing_finger fingers[] = {left_little, left_ring,  left_middle,  left_index, left_index,
                                            right_index, right_index, right_middle, right_ring};
    if (column < 0) return left_little;
    return column < static_cast<int>(std::size(fingers)) ? fingers[column] : right_little;
}

// Keys are laid out row by row in quarter units: every row of the main block is 15 units wide.
constexpr int quarter_px = key_unit_px / 4;

struct layout_builder {
    picture_layout layout;
    std::vector<picture_key> keys;
    int row = 0;
    int quarters = 0;  // the left edge of the next key in the row

    void next_row() {
        ++row;
        quarters = 0;
    }

    picture_key& add(int width_quarters, key_role role, typing_finger finger, uint8_t code, uint16_t usage,
                     const char* label) {
        picture_key key{};
        key.x = static_cast<int16_t>(keyboard_left_px + quarters * quarter_px);
        key.y = static_cast<int16_t>(keyboard_top_px + row * key_row_px);
        key.width = static_cast<int16_t>(width_quarters * quarter_px);
        key.height = key_row_px;
        key.role = role;
        key.finger = finger;
        key.pc98_code = code;
        key.host_usage = layout == picture_pc98 ? 0 : usage;
        key.label = label;
        keys.push_back(key);
        quarters += width_quarters;
        return keys.back();
    }

    void named(int width_quarters, key_role role, typing_finger finger, uint16_t usage, const char* label) {
        add(width_quarters, role, finger, 0, usage, label);
    }

    // The character keys first..last of a row, one unit each.
    void characters(uint8_t row_first, uint8_t first, uint8_t last) {
        for (int code = first; code <= last; ++code)
            add(4, role_character, finger_of_column(code - row_first), static_cast<uint8_t>(code),
                host_usage_of(static_cast<uint8_t>(code)), nullptr);
    }

    // The L-shaped RETURN of the JIS keyboards: wide in this row, narrower in the next.
    void l_shaped_return(int width_quarters, int lower_width_quarters, uint16_t usage, const char* label) {
        picture_key& key = add(width_quarters, role_return, right_little, 0, usage, label);
        key.lower_x = static_cast<int16_t>(key.x + (width_quarters - lower_width_quarters) * quarter_px);
        key.lower_height = key_row_px;
    }

    // The gap that the RETURN key's lower part fills.
    void skip(int width_quarters) { quarters += width_quarters; }

    // The host's kana-lock key under the keyboard, for hosts without one in the main block.
    void strip_key(int16_t x, int16_t width, key_role role, uint16_t usage, const char* label) {
        picture_key key{};
        key.x = x;
        key.y = static_cast<int16_t>(strip_top_px - 1);
        key.width = width;
        key.height = static_cast<int16_t>(strip_height_px + 2);
        key.role = role;
        key.host_usage = usage;
        key.label = label;
        keys.push_back(key);
    }
};

// Where the host's F12, which toggles the kana lock in the window, is drawn in the strip; and F1,
// the menu's f·1, which opens the history program.
constexpr int16_t f12_key_x = 432;
constexpr int16_t f12_key_width = 64;
constexpr int16_t f1_key_x = 348;
constexpr int16_t f1_key_width = 72;

// The names of the keys around the character keys that the PC-98 and the JIS keyboards share.
struct edge_key {
    uint16_t usage;
    const char* label;
};

struct jis_edge_keys {
    edge_key top_left, backspace, tab, enter, a_row_left, left_shift, right_shift;
    key_role a_row_left_role;  // CTRL on the PC-98, Caps Lock on the JIS keyboard
};

// The four rows of character keys of the PC-98 and the JIS keyboards, which have the same keys in
// the same places, with the L-shaped RETURN.
void jis_main_block(layout_builder& b, const jis_edge_keys& e) {
    b.named(4, role_other, no_finger, e.top_left.usage, e.top_left.label);
    b.characters(number_row_first, key_1, key_yen);
    b.named(4, role_backspace, right_little, e.backspace.usage, e.backspace.label);
    b.next_row();
    b.named(6, role_tab, left_little, e.tab.usage, e.tab.label);
    b.characters(q_row_first, key_q, key_open_bracket);
    b.l_shaped_return(6, 5, e.enter.usage, e.enter.label);
    b.next_row();
    b.named(7, e.a_row_left_role, no_finger, e.a_row_left.usage, e.a_row_left.label);
    b.characters(a_row_first, key_a, key_close_bracket);
    b.skip(5);
    b.next_row();
    b.named(9, role_shift_left, left_little, e.left_shift.usage, e.left_shift.label);
    b.characters(z_row_first, key_z, key_underscore);
    b.named(7, role_shift_right, right_little, e.right_shift.usage, e.right_shift.label);
    b.next_row();
}

// The PC-9801 keyboard: SHIFT at both ends of the Z row, CTRL left of A, the locks CAPS and カナ,
// GRPH, NFER and XFER beside the space bar.
std::vector<picture_key> pc98_layout() {
    layout_builder b{picture_pc98, {}};
    jis_main_block(b, {{0, "ESC"}, {0, "BS"}, {0, "TAB"}, {0, "RETURN"}, {0, "CTRL"}, {0, "SHIFT"}, {0, "SHIFT"},
                       role_ctrl});
    b.named(6, role_caps, no_finger, 0, "CAPS");
    b.named(6, role_kana, no_finger, 0, "カナ");
    b.named(6, role_grph, no_finger, 0, "GRPH");
    b.named(6, role_other, thumbs, 0, "NFER");
    b.named(24, role_space, thumbs, 0, nullptr);
    b.named(6, role_other, thumbs, 0, "XFER");
    return b.keys;
}

// The JIS 106/109 keyboard: the PC-98's character keys in the same places; 半角/全角 where ESC
// was, 英数 (Caps Lock) where CTRL was, and Ctrl, Alt, 無変換, 変換 and カタカナ/ひらがな
// around the space bar.
std::vector<picture_key> jis_host_layout() {
    layout_builder b{picture_jis_host, {}};
    jis_main_block(b, {{usage_grave, "半角"}, {usage_backspace, "BS"}, {usage_tab, "Tab"}, {usage_return, "Enter"},
                       {usage_caps_lock, "英数"}, {usage_left_shift, "Shift"}, {usage_right_shift, "Shift"}, role_caps});
    b.named(6, role_ctrl, no_finger, usage_left_ctrl, "Ctrl");
    b.named(5, role_grph, no_finger, usage_left_alt, "Alt");
    b.named(6, role_other, thumbs, usage_international5, "無変換");
    b.named(20, role_space, thumbs, usage_space, nullptr);
    b.named(6, role_other, thumbs, usage_international4, "変換");
    b.named(6, role_kana, no_finger, usage_international2, "カナ");
    b.named(5, role_grph, no_finger, usage_right_alt, "Alt");
    b.named(6, role_ctrl, no_finger, usage_right_ctrl, "Ctrl");
    b.strip_key(f1_key_x, f1_key_width, role_other, usage_f1, "F1 記録");
    b.strip_key(f12_key_x, f12_key_width, role_kana, usage_f12, "F12 ｶﾅ");
    return b.keys;
}

// The US 101/104 keyboard: ` left of 1, = right of -, \ at the end of the Q row, ' right of ;,
// Enter a plain key. The kana of a key are those of the PC-98 key at its place; the keys the US
// keyboard lacks are reached through \ (ム) and ` (ロ, SHIFT: ー).
std::vector<picture_key> us_host_layout() {
    layout_builder b{picture_us_host, {}};
    b.add(4, role_character, left_little, key_underscore, usage_grave, nullptr);
    b.characters(number_row_first, key_1, key_caret);
    b.named(8, role_backspace, right_little, usage_backspace, "BS");
    b.next_row();
    b.named(6, role_tab, left_little, usage_tab, "Tab");
    b.characters(q_row_first, key_q, key_open_bracket);
    b.add(6, role_character, right_little, key_close_bracket, usage_backslash, nullptr);
    b.next_row();
    b.named(7, role_caps, no_finger, usage_caps_lock, "Caps");
    b.characters(a_row_first, key_a, key_colon);
    b.named(9, role_return, right_little, usage_return, "Enter");
    b.next_row();
    b.named(9, role_shift_left, left_little, usage_left_shift, "Shift");
    b.characters(z_row_first, key_z, key_slash);
    b.named(11, role_shift_right, right_little, usage_right_shift, "Shift");
    b.next_row();
    b.named(6, role_ctrl, no_finger, usage_left_ctrl, "Ctrl");
    b.named(5, role_other, no_finger, usage_left_gui, "Win");
    b.named(5, role_grph, no_finger, usage_left_alt, "Alt");
    b.named(28, role_space, thumbs, usage_space, nullptr);
    b.named(5, role_grph, no_finger, usage_right_alt, "Alt");
    b.named(5, role_other, no_finger, usage_right_gui, "Win");
    b.named(6, role_ctrl, no_finger, usage_right_ctrl, "Ctrl");
    b.strip_key(f1_key_x, f1_key_width, role_other, usage_f1, "F1 記録");
    b.strip_key(f12_key_x, f12_key_width, role_kana, usage_f12, "F12 ｶﾅ");
    return b.keys;
}

// What the US keys print: the unshifted and the shifted character of each key that is not a
// letter. The letters are the PC-98's.
struct us_symbol {
    uint16_t usage;
    char normal, shifted;
};

constexpr us_symbol us_symbols[] = {
    {usage_1, '1', '!'},          {usage_1 + 1, '2', '@'},         {usage_1 + 2, '3', '#'},
    {usage_1 + 3, '4', '$'},      {usage_1 + 4, '5', '%'},         {usage_1 + 5, '6', '^'},
    {usage_1 + 6, '7', '&'},      {usage_1 + 7, '8', '*'},         {usage_1 + 8, '9', '('},
    {usage_0, '0', ')'},          {usage_minus, '-', '_'},         {usage_equals, '=', '+'},
    {usage_left_bracket, '[', '{'}, {usage_right_bracket, ']', '}'}, {usage_backslash, '\\', '|'},
    {usage_semicolon, ';', ':'},  {usage_apostrophe, '\'', '"'},   {usage_grave, '`', '~'},
    {usage_comma, ',', '<'},      {usage_period, '.', '>'},        {usage_slash, '/', '?'},
};

uint8_t us_key_types(const picture_key& key, uint8_t shift_state) {
    bool shift = (shift_state & shift_held) != 0;
    if (shift_state & kana_locked) {
        // The grave key stands for the ロ key, and with SHIFT for the ¥ key's ー.
        if (key.host_usage == usage_grave && shift) return pc98_key_character(key_yen, shift_state);
        return pc98_key_character(key.pc98_code, shift_state);
    }
    for (const us_symbol& s : us_symbols)
        if (s.usage == key.host_usage) return static_cast<uint8_t>(shift ? s.shifted : s.normal);
    return pc98_key_character(key.pc98_code, shift_state);
}

}  // namespace

std::span<const picture_key> layout_keys(picture_layout layout) {
    static const std::vector<picture_key> pc98 = pc98_layout();
    static const std::vector<picture_key> jis = jis_host_layout();
    static const std::vector<picture_key> us = us_host_layout();
    switch (layout) {
    case picture_jis_host: return jis;
    case picture_us_host: return us;
    case picture_pc98: break;
    }
    return pc98;
}

int hints_right_px(picture_layout layout) {
    constexpr int gap_px = 8;
    int right = most_hints_right_px;
    for (const picture_key& k : layout_keys(layout))
        if (k.y >= strip_top_px - 1) right = std::min(right, k.x - gap_px);
    return right;
}

uint8_t key_types(picture_layout layout, const picture_key& key, uint8_t shift_state) {
    // CTRL is not typing; the legends and the lookups ask without it.
    shift_state &= static_cast<uint8_t>(~ctrl_held);
    switch (key.role) {
    case role_character:
        return layout == picture_us_host ? us_key_types(key, shift_state) : pc98_key_character(key.pc98_code, shift_state);
    case role_backspace: return pc98_key_character(key_bs, 0);
    case role_tab: return pc98_key_character(key_tab, 0);
    case role_return: return pc98_key_character(key_return, 0);
    case role_space: return pc98_key_character(key_space, 0);
    default: return 0;
    }
}
