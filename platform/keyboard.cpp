#include "platform/keyboard.h"

namespace {

// The characters of the main keys 0x01-0x34, one entry per key code, in the four states a
// printed keycap shows. 0 where the key gives nothing in that state.
struct key_characters {
    char normal, shifted, kana, kana_shifted;
};

constexpr uint8_t first_main_key = 0x01;
constexpr uint8_t last_main_key = key_space;

const key_characters main_keys[last_main_key - first_main_key + 1] = {
    {'1', '!', 'ﾇ', 'ﾇ'},   // 01
    {'2', '"', 'ﾌ', 'ﾌ'},
    {'3', '#', 'ｱ', 'ｧ'},
    {'4', '$', 'ｳ', 'ｩ'},
    {'5', '%', 'ｴ', 'ｪ'},
    {'6', '&', 'ｵ', 'ｫ'},
    {'7', '\'', 'ﾔ', 'ｬ'},
    {'8', '(', 'ﾕ', 'ｭ'},
    {'9', ')', 'ﾖ', 'ｮ'},
    {'0', '0', 'ﾜ', 'ｦ'},   // 0A: SHIFT does not change the 0 key
    {'-', '=', 'ﾎ', 'ﾎ'},
    {'^', '`', 'ﾍ', 'ﾍ'},
    {'\\', '|', 'ｰ', 'ｰ'},  // 0D: the yen key gives 0x5C
    {0, 0, 0, 0},           // 0E BS: fixed code
    {0, 0, 0, 0},           // 0F TAB: fixed code
    {'q', 'Q', 'ﾀ', 'ﾀ'},   // 10
    {'w', 'W', 'ﾃ', 'ﾃ'},
    {'e', 'E', 'ｲ', 'ｨ'},
    {'r', 'R', 'ｽ', 'ｽ'},
    {'t', 'T', 'ｶ', 'ｶ'},
    {'y', 'Y', 'ﾝ', 'ﾝ'},
    {'u', 'U', 'ﾅ', 'ﾅ'},
    {'i', 'I', 'ﾆ', 'ﾆ'},
    {'o', 'O', 'ﾗ', 'ﾗ'},
    {'p', 'P', 'ｾ', 'ｾ'},
    {'@', '~', 'ﾞ', 'ﾞ'},   // 1A
    {'[', '{', 'ﾟ', '｢'},
    {0, 0, 0, 0},           // 1C RETURN: fixed code
    {'a', 'A', 'ﾁ', 'ﾁ'},   // 1D
    {'s', 'S', 'ﾄ', 'ﾄ'},
    {'d', 'D', 'ｼ', 'ｼ'},
    {'f', 'F', 'ﾊ', 'ﾊ'},   // 20
    {'g', 'G', 'ｷ', 'ｷ'},
    {'h', 'H', 'ｸ', 'ｸ'},
    {'j', 'J', 'ﾏ', 'ﾏ'},
    {'k', 'K', 'ﾉ', 'ﾉ'},
    {'l', 'L', 'ﾘ', 'ﾘ'},
    {';', '+', 'ﾚ', 'ﾚ'},   // 26
    {':', '*', 'ｹ', 'ｹ'},
    {']', '}', 'ﾑ', '｣'},
    {'z', 'Z', 'ﾂ', 'ｯ'},   // 29
    {'x', 'X', 'ｻ', 'ｻ'},
    {'c', 'C', 'ｿ', 'ｿ'},
    {'v', 'V', 'ﾋ', 'ﾋ'},
    {'b', 'B', 'ｺ', 'ｺ'},
    {'n', 'N', 'ﾐ', 'ﾐ'},
    {'m', 'M', 'ﾓ', 'ﾓ'},
    {',', '<', 'ﾈ', '､'},   // 30
    {'.', '>', 'ﾙ', '｡'},
    {'/', '?', 'ﾒ', '･'},
    {0, '_', 'ﾛ', 'ﾛ'},     // 33: the ロ key gives nothing unshifted
    {' ', ' ', ' ', ' '},   // 34 SPACE
};

// The keypad 0x40-0x50 gives the same character in every state.
constexpr uint8_t first_keypad_key = 0x40;
const char keypad_characters[] = "-/789*456+123=0,.";

// Keys whose character code is fixed whatever the shift state.
struct fixed_key {
    uint8_t key_code;
    uint8_t character;
};

const fixed_key fixed_keys[] = {
    {key_esc, 0x1B}, {key_bs, 0x08}, {key_tab, 0x09}, {key_return, 0x0D},
};

bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

uint8_t pc98_key_character(uint8_t key_code, uint8_t shift_state) {
    for (const fixed_key& f : fixed_keys)
        if (f.key_code == key_code) return f.character;
    if (key_code >= first_keypad_key && key_code < first_keypad_key + sizeof keypad_characters - 1)
        return static_cast<uint8_t>(keypad_characters[key_code - first_keypad_key]);
    if (key_code < first_main_key || key_code > last_main_key) return 0;

    const key_characters& k = main_keys[key_code - first_main_key];
    bool shift = shift_state & shift_held;
    if (is_letter(k.normal) && (shift_state & ctrl_held)) return static_cast<uint8_t>(k.normal - 'a' + 1);
    if (shift_state & kana_locked) return static_cast<uint8_t>(shift ? k.kana_shifted : k.kana);
    // CAPS turns letters only, and SHIFT turns them back.
    if (is_letter(k.normal) && (shift_state & caps_locked)) shift = !shift;
    return static_cast<uint8_t>(shift ? k.shifted : k.normal);
}

key_press pc98_key_press(uint8_t key_code, uint8_t shift_state) {
    uint16_t code = static_cast<uint16_t>(key_code << 8 | pc98_key_character(key_code, shift_state));
    return {code, shift_state};
}

bool pc98_key_for_character(uint8_t character, uint8_t* key_code, uint8_t* shift_state) {
    for (const fixed_key& f : fixed_keys) {
        if (f.character == character) {
            *key_code = f.key_code;
            *shift_state = 0;
            return true;
        }
    }
    // The plain state first, so a character that two states give (0 on the 0 key, the kana of
    // keys that SHIFT does not change) is typed without SHIFT.
    static const uint8_t states[] = {0, shift_held, kana_locked, kana_locked | shift_held};
    for (uint8_t state : states) {
        for (int key = first_main_key; key <= last_main_key; ++key) {
            if (pc98_key_character(static_cast<uint8_t>(key), state) == character && character != 0) {
                *key_code = static_cast<uint8_t>(key);
                *shift_state = state;
                return true;
            }
        }
    }
    return false;
}
