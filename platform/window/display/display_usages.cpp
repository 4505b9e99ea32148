// The display program passes SDL's scancodes to the host key tables as they are: SDL numbers its
// scancodes by the USB HID usages, which the tables (platform/keys/host_keys.h) name. Checked
// here, the one place where SDL's names and ours meet.
#include <SDL_scancode.h>

#include "platform/keys/host_keys.h"

namespace {

// Compile-time proof that a scancode can be used as a usage without any translation. Each row of
// the table below pairs SDL's constant for a key with the host key tables' constant for it, a
// constexpr function compares the two numbers row by row, and a static_assert turns one unequal
// pair into a failed build. A second assertion compares the extents of the two numberings. Nothing
// here runs in the display program or is called from elsewhere: everything sits in an unnamed
// namespace and does its work while the file is compiled.
struct same_key {
    // Held as a plain int, so that SDL's enum constant is compared as a number with the usage
    // beside it.
    int scancode;
    int usage;
};

// Only keys with a row here are compared, so a usage added to host_keys.h needs its own row to be
// covered. The rows follow the alphabet of the usage names (f1, f10, f11, f12, f2), which makes a
// gap easy to spot; the check itself does not depend on the order. The table must stay constexpr,
// or the assertion could not read it.
constexpr same_key named_both_ways[] = {
    {SDL_SCANCODE_0, usage_0},
    {SDL_SCANCODE_1, usage_1},
    {SDL_SCANCODE_2, usage_2},
    {SDL_SCANCODE_3, usage_3},
    {SDL_SCANCODE_4, usage_4},
    {SDL_SCANCODE_5, usage_5},
    {SDL_SCANCODE_6, usage_6},
    {SDL_SCANCODE_7, usage_7},
    {SDL_SCANCODE_8, usage_8},
    {SDL_SCANCODE_9, usage_9},
    {SDL_SCANCODE_A, usage_a},
    {SDL_SCANCODE_APOSTROPHE, usage_apostrophe},
    {SDL_SCANCODE_B, usage_b},
    {SDL_SCANCODE_BACKSLASH, usage_backslash},
    {SDL_SCANCODE_BACKSPACE, usage_backspace},
    {SDL_SCANCODE_C, usage_c},
    {SDL_SCANCODE_CAPSLOCK, usage_caps_lock},
    {SDL_SCANCODE_COMMA, usage_comma},
    {SDL_SCANCODE_D, usage_d},
    {SDL_SCANCODE_DELETE, usage_delete},
    {SDL_SCANCODE_DOWN, usage_down},
    {SDL_SCANCODE_E, usage_e},
    {SDL_SCANCODE_END, usage_end},
    {SDL_SCANCODE_EQUALS, usage_equals},
    {SDL_SCANCODE_ESCAPE, usage_escape},
    {SDL_SCANCODE_F, usage_f},
    {SDL_SCANCODE_F1, usage_f1},
    {SDL_SCANCODE_F10, usage_f10},
    {SDL_SCANCODE_F11, usage_f11},
    {SDL_SCANCODE_F12, usage_f12},
    {SDL_SCANCODE_F2, usage_f2},
    {SDL_SCANCODE_F3, usage_f3},
    {SDL_SCANCODE_F4, usage_f4},
    {SDL_SCANCODE_F5, usage_f5},
    {SDL_SCANCODE_F6, usage_f6},
    {SDL_SCANCODE_F7, usage_f7},
    {SDL_SCANCODE_F8, usage_f8},
    {SDL_SCANCODE_F9, usage_f9},
    {SDL_SCANCODE_G, usage_g},
    {SDL_SCANCODE_GRAVE, usage_grave},
    {SDL_SCANCODE_H, usage_h},
    {SDL_SCANCODE_HOME, usage_home},
    {SDL_SCANCODE_I, usage_i},
    {SDL_SCANCODE_INSERT, usage_insert},
    {SDL_SCANCODE_INTERNATIONAL1, usage_international1},
    {SDL_SCANCODE_INTERNATIONAL2, usage_international2},
    {SDL_SCANCODE_INTERNATIONAL3, usage_international3},
    {SDL_SCANCODE_INTERNATIONAL4, usage_international4},
    {SDL_SCANCODE_INTERNATIONAL5, usage_international5},
    {SDL_SCANCODE_J, usage_j},
    {SDL_SCANCODE_K, usage_k},
    {SDL_SCANCODE_KP_0, usage_keypad_0},
    {SDL_SCANCODE_KP_1, usage_keypad_1},
    {SDL_SCANCODE_KP_2, usage_keypad_2},
    {SDL_SCANCODE_KP_3, usage_keypad_3},
    {SDL_SCANCODE_KP_4, usage_keypad_4},
    {SDL_SCANCODE_KP_5, usage_keypad_5},
    {SDL_SCANCODE_KP_6, usage_keypad_6},
    {SDL_SCANCODE_KP_7, usage_keypad_7},
    {SDL_SCANCODE_KP_8, usage_keypad_8},
    {SDL_SCANCODE_KP_9, usage_keypad_9},
    {SDL_SCANCODE_KP_COMMA, usage_keypad_comma},
    {SDL_SCANCODE_KP_DIVIDE, usage_keypad_divide},
    {SDL_SCANCODE_KP_ENTER, usage_keypad_enter},
    {SDL_SCANCODE_KP_EQUALS, usage_keypad_equals},
    {SDL_SCANCODE_KP_MINUS, usage_keypad_minus},
    {SDL_SCANCODE_KP_MULTIPLY, usage_keypad_multiply},
    {SDL_SCANCODE_KP_PERIOD, usage_keypad_period},
    {SDL_SCANCODE_KP_PLUS, usage_keypad_plus},
    {SDL_SCANCODE_L, usage_l},
    {SDL_SCANCODE_LANG3, usage_lang3},
    {SDL_SCANCODE_LANG4, usage_lang4},
    {SDL_SCANCODE_LEFT, usage_left},
    {SDL_SCANCODE_LALT, usage_left_alt},
    {SDL_SCANCODE_LEFTBRACKET, usage_left_bracket},
    {SDL_SCANCODE_LCTRL, usage_left_ctrl},
    {SDL_SCANCODE_LGUI, usage_left_gui},
    {SDL_SCANCODE_LSHIFT, usage_left_shift},
    {SDL_SCANCODE_M, usage_m},
    {SDL_SCANCODE_MINUS, usage_minus},
    {SDL_SCANCODE_N, usage_n},
    {SDL_SCANCODE_NONUSHASH, usage_non_us_hash},
    {SDL_SCANCODE_UNKNOWN, usage_none},
    {SDL_SCANCODE_O, usage_o},
    {SDL_SCANCODE_P, usage_p},
    {SDL_SCANCODE_PAGEDOWN, usage_page_down},
    {SDL_SCANCODE_PAGEUP, usage_page_up},
    {SDL_SCANCODE_PAUSE, usage_pause},
    {SDL_SCANCODE_PERIOD, usage_period},
    {SDL_SCANCODE_PRINTSCREEN, usage_print_screen},
    {SDL_SCANCODE_Q, usage_q},
    {SDL_SCANCODE_R, usage_r},
    {SDL_SCANCODE_RETURN, usage_return},
    {SDL_SCANCODE_RIGHT, usage_right},
    {SDL_SCANCODE_RALT, usage_right_alt},
    {SDL_SCANCODE_RIGHTBRACKET, usage_right_bracket},
    {SDL_SCANCODE_RCTRL, usage_right_ctrl},
    {SDL_SCANCODE_RSHIFT, usage_right_shift},
    {SDL_SCANCODE_S, usage_s},
    {SDL_SCANCODE_SEMICOLON, usage_semicolon},
    {SDL_SCANCODE_SLASH, usage_slash},
    {SDL_SCANCODE_SPACE, usage_space},
    {SDL_SCANCODE_T, usage_t},
    {SDL_SCANCODE_TAB, usage_tab},
    {SDL_SCANCODE_U, usage_u},
    {SDL_SCANCODE_UP, usage_up},
    {SDL_SCANCODE_V, usage_v},
    {SDL_SCANCODE_W, usage_w},
    {SDL_SCANCODE_X, usage_x},
    {SDL_SCANCODE_Y, usage_y},
    {SDL_SCANCODE_Z, usage_z},
};

// Gives a single answer for the whole table, so a failed build does not tell which row differs.
constexpr bool all_the_same() {
    // The first unequal pair settles it. The A key passes because SDL numbers it 4, which is also
    // its USB usage; a usage_a of 5 would end the loop with false.
    for (const same_key& key : named_both_ways)
        if (key.scancode != key.usage) return false;
    return true;
}

// Without this equality a key press would be looked up under another key's number.
static_assert(all_the_same(), "an SDL scancode differs from the USB usage of its key");
// The pairs say nothing of numbers that have no row, so the range is checked apart. Equal values
// pass, and SDL may number further than the tables do.
static_assert(SDL_NUM_SCANCODES >= usage_limit, "a usage of the keyboard page has no SDL scancode");

}  // namespace
