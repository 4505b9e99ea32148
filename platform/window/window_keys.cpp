#include "platform/window/window_keys.h"

#include <SDL_scancode.h>

namespace {

constexpr uint8_t no_key = 0xFF;

struct scancode_key {
    int scancode;
    uint8_t key_code;
};

// Keys that sit in the same place on every host keyboard. Page Down is ROLL UP and Page Up is
// ROLL DOWN, as the keycaps of later PC-98 keyboards are marked; HELP is on End and on F11.
constexpr scancode_key common_keys[] = {
    {SDL_SCANCODE_ESCAPE, key_esc},       {SDL_SCANCODE_1, 0x01},
    {SDL_SCANCODE_2, 0x02},               {SDL_SCANCODE_3, 0x03},
    {SDL_SCANCODE_4, 0x04},               {SDL_SCANCODE_5, 0x05},
    {SDL_SCANCODE_6, 0x06},               {SDL_SCANCODE_7, 0x07},
    {SDL_SCANCODE_8, 0x08},               {SDL_SCANCODE_9, 0x09},
    {SDL_SCANCODE_0, key_0},              {SDL_SCANCODE_MINUS, key_minus},
    {SDL_SCANCODE_EQUALS, key_caret},     {SDL_SCANCODE_BACKSPACE, key_bs},
    {SDL_SCANCODE_TAB, key_tab},          {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},               {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},               {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},               {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},               {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, key_p},              {SDL_SCANCODE_LEFTBRACKET, key_at},
    {SDL_SCANCODE_RIGHTBRACKET, key_open_bracket},
    {SDL_SCANCODE_RETURN, key_return},    {SDL_SCANCODE_KP_ENTER, key_return},
    {SDL_SCANCODE_A, key_a},              {SDL_SCANCODE_S, 0x1E},
    {SDL_SCANCODE_D, 0x1F},               {SDL_SCANCODE_F, 0x20},
    {SDL_SCANCODE_G, 0x21},               {SDL_SCANCODE_H, 0x22},
    {SDL_SCANCODE_J, 0x23},               {SDL_SCANCODE_K, 0x24},
    {SDL_SCANCODE_L, key_l},              {SDL_SCANCODE_SEMICOLON, key_semicolon},
    {SDL_SCANCODE_APOSTROPHE, key_colon}, {SDL_SCANCODE_Z, key_z},
    {SDL_SCANCODE_X, 0x2A},               {SDL_SCANCODE_C, 0x2B},
    {SDL_SCANCODE_V, 0x2C},               {SDL_SCANCODE_B, 0x2D},
    {SDL_SCANCODE_N, 0x2E},               {SDL_SCANCODE_M, key_m},
    {SDL_SCANCODE_COMMA, key_comma},      {SDL_SCANCODE_PERIOD, key_period},
    {SDL_SCANCODE_SLASH, key_slash},      {SDL_SCANCODE_SPACE, key_space},
    {SDL_SCANCODE_PAGEDOWN, key_roll_up}, {SDL_SCANCODE_PAGEUP, key_roll_down},
    {SDL_SCANCODE_INSERT, key_ins},       {SDL_SCANCODE_DELETE, key_del},
    {SDL_SCANCODE_UP, key_up},            {SDL_SCANCODE_LEFT, key_left},
    {SDL_SCANCODE_RIGHT, key_right},      {SDL_SCANCODE_DOWN, key_down},
    {SDL_SCANCODE_HOME, key_home},        {SDL_SCANCODE_END, key_help},
    {SDL_SCANCODE_F11, key_help},         {SDL_SCANCODE_PAUSE, key_stop},
    {SDL_SCANCODE_PRINTSCREEN, key_copy}, {SDL_SCANCODE_F1, key_f1},
    {SDL_SCANCODE_F2, 0x63},              {SDL_SCANCODE_F3, 0x64},
    {SDL_SCANCODE_F4, 0x65},              {SDL_SCANCODE_F5, 0x66},
    {SDL_SCANCODE_F6, 0x67},              {SDL_SCANCODE_F7, 0x68},
    {SDL_SCANCODE_F8, 0x69},              {SDL_SCANCODE_F9, 0x6A},
    {SDL_SCANCODE_F10, key_f10},
};

// The JIS host has the PC-98's extra keys in the same places: ¥ right of ^, ] right of :, ロ
// right of /, and XFER/NFER on 変換/無変換. X reports the ] key as backslash or as the
// non-US hash key, depending on the keymap.
constexpr scancode_key jis_keys[] = {
    {SDL_SCANCODE_INTERNATIONAL3, key_yen},    {SDL_SCANCODE_BACKSLASH, key_close_bracket},
    {SDL_SCANCODE_NONUSHASH, key_close_bracket}, {SDL_SCANCODE_INTERNATIONAL1, key_underscore},
    {SDL_SCANCODE_INTERNATIONAL4, key_xfer},   {SDL_SCANCODE_INTERNATIONAL5, key_nfer},
};

// The US host's backslash key types the byte 5C, the PC-98 yen key's; the grave key has no
// PC-98 place, so it takes the key that types ` on the PC-98 (SHIFT+@).
constexpr scancode_key us_keys[] = {
    {SDL_SCANCODE_BACKSLASH, key_yen},
    {SDL_SCANCODE_GRAVE, key_at},
};

// In kana mode on a US host (see the header).
constexpr scancode_key us_kana_keys[] = {
    {SDL_SCANCODE_BACKSLASH, key_close_bracket},
    {SDL_SCANCODE_GRAVE, key_underscore},
};

struct us_symbol {
    int scancode;
    char normal;
    char shifted;
};

constexpr us_symbol us_symbols[] = {
    {SDL_SCANCODE_1, '1', '!'},          {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},          {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},          {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},          {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},          {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_MINUS, '-', '_'},      {SDL_SCANCODE_EQUALS, '=', '+'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_RIGHTBRACKET, ']', '}'},
    {SDL_SCANCODE_BACKSLASH, '\\', '|'}, {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, '\'', '"'}, {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_COMMA, ',', '<'},      {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},
};

// The keypad gives the same characters in every state, kana mode included.
struct keypad_key {
    int scancode;
    uint8_t key_code;
    char character;
};

constexpr keypad_key keypad_keys[] = {
    {SDL_SCANCODE_KP_MINUS, 0x40, '-'},  {SDL_SCANCODE_KP_DIVIDE, 0x41, '/'},
    {SDL_SCANCODE_KP_7, 0x42, '7'},      {SDL_SCANCODE_KP_8, 0x43, '8'},
    {SDL_SCANCODE_KP_9, 0x44, '9'},      {SDL_SCANCODE_KP_MULTIPLY, 0x45, '*'},
    {SDL_SCANCODE_KP_4, 0x46, '4'},      {SDL_SCANCODE_KP_5, 0x47, '5'},
    {SDL_SCANCODE_KP_6, 0x48, '6'},      {SDL_SCANCODE_KP_PLUS, 0x49, '+'},
    {SDL_SCANCODE_KP_1, 0x4A, '1'},      {SDL_SCANCODE_KP_2, 0x4B, '2'},
    {SDL_SCANCODE_KP_3, 0x4C, '3'},      {SDL_SCANCODE_KP_EQUALS, 0x4D, '='},
    {SDL_SCANCODE_KP_0, 0x4E, '0'},      {SDL_SCANCODE_KP_COMMA, 0x4F, ','},
    {SDL_SCANCODE_KP_PERIOD, 0x50, '.'},
};

template <typename Row, size_t N>
const Row* find_row(const Row (&table)[N], int scancode) {
    for (const Row& row : table)
        if (row.scancode == scancode) return &row;
    return nullptr;
}

template <size_t N>
uint8_t key_in(const scancode_key (&table)[N], int scancode) {
    const scancode_key* row = find_row(table, scancode);
    return row ? row->key_code : no_key;
}

bool is_letter_scancode(int scancode) { return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z; }

// Letters and control letters as on the PC-98: CAPS inverts SHIFT, CTRL gives 01-1A.
uint8_t us_letter(int scancode, uint8_t shift_state) {
    int index = scancode - SDL_SCANCODE_A;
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

bool translate_host_key(host_layout layout, int scancode, uint8_t shift_state, key_press* press) {
    if (const keypad_key* pad = find_row(keypad_keys, scancode))
        return make_press(pad->key_code, static_cast<uint8_t>(pad->character), shift_state, press);

    bool kana = (shift_state & kana_locked) != 0;
    if (layout == host_layout_us && kana) {
        uint8_t key = key_in(us_kana_keys, scancode);
        // The grave key's SHIFT gives ー: the ロ key's kana is the same in both states.
        if (key == key_underscore && (shift_state & shift_held)) key = key_yen;
        if (key != no_key) return make_press(key, pc98_key_character(key, shift_state), shift_state, press);
    }

    uint8_t key = key_in(common_keys, scancode);
    if (key == no_key) key = layout == host_layout_jis ? key_in(jis_keys, scancode) : key_in(us_keys, scancode);
    if (key == no_key) return false;

    if (layout == host_layout_us && !kana && !(shift_state & ctrl_held)) {
        if (is_letter_scancode(scancode)) return make_press(key, us_letter(scancode, shift_state), shift_state, press);
        if (const us_symbol* symbol = find_row(us_symbols, scancode)) {
            char c = (shift_state & shift_held) ? symbol->shifted : symbol->normal;
            return make_press(key, static_cast<uint8_t>(c), shift_state, press);
        }
    }
    return make_press(key, pc98_key_character(key, shift_state), shift_state, press);
}

bool is_kana_lock_key(int scancode) {
    return scancode == SDL_SCANCODE_LANG3 || scancode == SDL_SCANCODE_LANG4 ||
           scancode == SDL_SCANCODE_INTERNATIONAL2 || scancode == SDL_SCANCODE_F12;
}
