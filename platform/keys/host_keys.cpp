#include "platform/keys/host_keys.h"

#include <cstddef>

namespace {

constexpr uint8_t no_key = 0xFF;

struct usage_key {
    int usage;
    uint8_t key_code;
};

// Keys that sit in the same place on every host keyboard. Page Down is ROLL UP and Page Up is
// ROLL DOWN, as the keycaps of later PC-98 keyboards are marked; HELP is on End and on F11.
constexpr usage_key common_keys[] = {
    {usage_escape, key_esc},       {usage_1, 0x01},
    {usage_2, 0x02},               {usage_3, 0x03},
    {usage_4, 0x04},               {usage_5, 0x05},
    {usage_6, 0x06},               {usage_7, 0x07},
    {usage_8, 0x08},               {usage_9, 0x09},
    {usage_0, key_0},              {usage_minus, key_minus},
    {usage_equals, key_caret},     {usage_backspace, key_bs},
    {usage_tab, key_tab},          {usage_q, 0x10},
    {usage_w, 0x11},               {usage_e, 0x12},
    {usage_r, 0x13},               {usage_t, 0x14},
    {usage_y, 0x15},               {usage_u, 0x16},
    {usage_i, 0x17},               {usage_o, 0x18},
    {usage_p, key_p},              {usage_left_bracket, key_at},
    {usage_right_bracket, key_open_bracket},
    {usage_return, key_return},    {usage_keypad_enter, key_return},
    {usage_a, key_a},              {usage_s, 0x1E},
    {usage_d, 0x1F},               {usage_f, 0x20},
    {usage_g, 0x21},               {usage_h, 0x22},
    {usage_j, 0x23},               {usage_k, 0x24},
    {usage_l, key_l},              {usage_semicolon, key_semicolon},
    {usage_apostrophe, key_colon}, {usage_z, key_z},
    {usage_x, 0x2A},               {usage_c, 0x2B},
    {usage_v, 0x2C},               {usage_b, 0x2D},
    {usage_n, 0x2E},               {usage_m, key_m},
    {usage_comma, key_comma},      {usage_period, key_period},
    {usage_slash, key_slash},      {usage_space, key_space},
    {usage_page_down, key_roll_up}, {usage_page_up, key_roll_down},
    {usage_insert, key_ins},       {usage_delete, key_del},
    {usage_up, key_up},            {usage_left, key_left},
    {usage_right, key_right},      {usage_down, key_down},
    {usage_home, key_home},        {usage_end, key_help},
    {usage_f11, key_help},         {usage_pause, key_stop},
    {usage_print_screen, key_copy}, {usage_f1, key_f1},
    {usage_f2, 0x63},              {usage_f3, 0x64},
    {usage_f4, 0x65},              {usage_f5, 0x66},
    {usage_f6, 0x67},              {usage_f7, 0x68},
    {usage_f8, 0x69},              {usage_f9, 0x6A},
    {usage_f10, key_f10},
};

// The JIS host has the PC-98's extra keys in the same places: ¥ right of ^, ] right of :, ロ
// right of /, and XFER/NFER on 変換/無変換. X reports the ] key as backslash or as the
// non-US hash key, depending on the keymap.
constexpr usage_key jis_keys[] = {
    {usage_international3, key_yen},    {usage_backslash, key_close_bracket},
    {usage_non_us_hash, key_close_bracket}, {usage_international1, key_underscore},
    {usage_international4, key_xfer},   {usage_international5, key_nfer},
};

// The US host's backslash key types the byte 5C, the PC-98 yen key's; the grave key has no
// PC-98 place, so it takes the key that types ` on the PC-98 (SHIFT+@).
constexpr usage_key us_keys[] = {
    {usage_backslash, key_yen},
    {usage_grave, key_at},
};

// In kana mode on a US host (see the header).
constexpr usage_key us_kana_keys[] = {
    {usage_backslash, key_close_bracket},
    {usage_grave, key_underscore},
};

struct us_symbol {
    int usage;
    char normal;
    char shifted;
};

constexpr us_symbol us_symbols[] = {
    {usage_1, '1', '!'},          {usage_2, '2', '@'},
    {usage_3, '3', '#'},          {usage_4, '4', '$'},
    {usage_5, '5', '%'},          {usage_6, '6', '^'},
    {usage_7, '7', '&'},          {usage_8, '8', '*'},
    {usage_9, '9', '('},          {usage_0, '0', ')'},
    {usage_minus, '-', '_'},      {usage_equals, '=', '+'},
    {usage_left_bracket, '[', '{'}, {usage_right_bracket, ']', '}'},
    {usage_backslash, '\\', '|'}, {usage_semicolon, ';', ':'},
    {usage_apostrophe, '\'', '"'}, {usage_grave, '`', '~'},
    {usage_comma, ',', '<'},      {usage_period, '.', '>'},
    {usage_slash, '/', '?'},
};

// The keypad gives the same characters in every state, kana mode included.
struct keypad_key {
    int usage;
    uint8_t key_code;
    char character;
};

constexpr keypad_key keypad_keys[] = {
    {usage_keypad_minus, 0x40, '-'},  {usage_keypad_divide, 0x41, '/'},
    {usage_keypad_7, 0x42, '7'},      {usage_keypad_8, 0x43, '8'},
    {usage_keypad_9, 0x44, '9'},      {usage_keypad_multiply, 0x45, '*'},
    {usage_keypad_4, 0x46, '4'},      {usage_keypad_5, 0x47, '5'},
    {usage_keypad_6, 0x48, '6'},      {usage_keypad_plus, 0x49, '+'},
    {usage_keypad_1, 0x4A, '1'},      {usage_keypad_2, 0x4B, '2'},
    {usage_keypad_3, 0x4C, '3'},      {usage_keypad_equals, 0x4D, '='},
    {usage_keypad_0, 0x4E, '0'},      {usage_keypad_comma, 0x4F, ','},
    {usage_keypad_period, 0x50, '.'},
};

template <typename Row, size_t N>
const Row* find_row(const Row (&table)[N], int usage) {
    for (const Row& row : table)
        if (row.usage == usage) return &row;
    return nullptr;
}

template <size_t N>
uint8_t key_in(const usage_key (&table)[N], int usage) {
    const usage_key* row = find_row(table, usage);
    return row ? row->key_code : no_key;
}

bool is_letter_usage(int usage) { return usage >= usage_a && usage <= usage_z; }

// Letters and control letters as on the PC-98: CAPS inverts SHIFT, CTRL gives 01-1A.
uint8_t us_letter(int usage, uint8_t shift_state) {
    int index = usage - usage_a;
    if (shift_state & ctrl_held) return static_cast<uint8_t>(index + 1);
    bool upper = ((shift_state & shift_held) != 0) != ((shift_state & caps_locked) != 0);
    return static_cast<uint8_t>((upper ? 'A' : 'a') + index);
}

bool make_press(uint8_t key_code, uint8_t character, uint8_t shift_state, key_press* press) {
    press->code = static_cast<uint16_t>(key_code << 8 | character);
    press->shift_state = shift_state;
    return true;
}

}  // namespace

bool translate_host_key(host_layout layout, int usage, uint8_t shift_state, key_press* press) {
    if (const keypad_key* pad = find_row(keypad_keys, usage))
        return make_press(pad->key_code, static_cast<uint8_t>(pad->character), shift_state, press);

    bool kana = (shift_state & kana_locked) != 0;
    if (layout == host_layout_us && kana) {
        uint8_t key = key_in(us_kana_keys, usage);
        // The grave key's SHIFT gives ー: the ロ key's kana is the same in both states.
        if (key == key_underscore && (shift_state & shift_held)) key = key_yen;
        if (key != no_key) return make_press(key, pc98_key_character(key, shift_state), shift_state, press);
    }

    uint8_t key = key_in(common_keys, usage);
    if (key == no_key) key = layout == host_layout_jis ? key_in(jis_keys, usage) : key_in(us_keys, usage);
    if (key == no_key) return false;

    if (layout == host_layout_us && !kana && !(shift_state & ctrl_held)) {
        if (is_letter_usage(usage)) return make_press(key, us_letter(usage, shift_state), shift_state, press);
        if (const us_symbol* symbol = find_row(us_symbols, usage)) {
            char c = (shift_state & shift_held) ? symbol->shifted : symbol->normal;
            return make_press(key, static_cast<uint8_t>(c), shift_state, press);
        }
    }
    return make_press(key, pc98_key_character(key, shift_state), shift_state, press);
}

bool is_kana_lock_key(int usage) {
    return usage == usage_lang3 || usage == usage_lang4 ||
           usage == usage_international2 || usage == usage_f12;
}
