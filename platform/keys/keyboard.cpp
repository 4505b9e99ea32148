#include "platform/keys/keyboard.h"

#include "platform/text/sjis.h"

namespace {

// The characters of the main keys 0x01-0x34, one entry per key code, in the four states a
// printed keycap shows. 0 where the key gives nothing in that state.
struct key_characters {
    char normal, shifted, kana, kana_shifted;
};

// Half-width kana are written as their Unicode forms U+FF61-FF9F, which stand in order for the
// bytes 0xA1-0xDF, so the table holds the same bytes whatever encoding a compiler gives literals.
constexpr char kana(char32_t c) { return static_cast<char>(half_width_kana_of(c)); }

constexpr uint8_t first_main_key = 0x01;
constexpr uint8_t last_main_key = key_space;

const key_characters main_keys[last_main_key - first_main_key + 1] = {
    {'1', '!', kana(U'ﾇ'), kana(U'ﾇ')},   // 01
    {'2', '"', kana(U'ﾌ'), kana(U'ﾌ')},
    {'3', '#', kana(U'ｱ'), kana(U'ｧ')},
    {'4', '$', kana(U'ｳ'), kana(U'ｩ')},
    {'5', '%', kana(U'ｴ'), kana(U'ｪ')},
    {'6', '&', kana(U'ｵ'), kana(U'ｫ')},
    {'7', '\'', kana(U'ﾔ'), kana(U'ｬ')},
    {'8', '(', kana(U'ﾕ'), kana(U'ｭ')},
    {'9', ')', kana(U'ﾖ'), kana(U'ｮ')},
    {'0', '0', kana(U'ﾜ'), kana(U'ｦ')},   // 0A: SHIFT does not change the 0 key
    {'-', '=', kana(U'ﾎ'), kana(U'ﾎ')},
    {'^', '`', kana(U'ﾍ'), kana(U'ﾍ')},
    {'\\', '|', kana(U'ｰ'), kana(U'ｰ')},  // 0D: the yen key gives 0x5C
    {0, 0, 0, 0},           // 0E BS: fixed code
    {0, 0, 0, 0},           // 0F TAB: fixed code
    {'q', 'Q', kana(U'ﾀ'), kana(U'ﾀ')},   // 10
    {'w', 'W', kana(U'ﾃ'), kana(U'ﾃ')},
    {'e', 'E', kana(U'ｲ'), kana(U'ｨ')},
    {'r', 'R', kana(U'ｽ'), kana(U'ｽ')},
    {'t', 'T', kana(U'ｶ'), kana(U'ｶ')},
    {'y', 'Y', kana(U'ﾝ'), kana(U'ﾝ')},
    {'u', 'U', kana(U'ﾅ'), kana(U'ﾅ')},
    {'i', 'I', kana(U'ﾆ'), kana(U'ﾆ')},
    {'o', 'O', kana(U'ﾗ'), kana(U'ﾗ')},
    {'p', 'P', kana(U'ｾ'), kana(U'ｾ')},
    {'@', '~', kana(U'ﾞ'), kana(U'ﾞ')},   // 1A
    {'[', '{', kana(U'ﾟ'), kana(U'｢')},
    {0, 0, 0, 0},           // 1C RETURN: fixed code
    {'a', 'A', kana(U'ﾁ'), kana(U'ﾁ')},   // 1D
    {'s', 'S', kana(U'ﾄ'), kana(U'ﾄ')},
    {'d', 'D', kana(U'ｼ'), kana(U'ｼ')},
    {'f', 'F', kana(U'ﾊ'), kana(U'ﾊ')},   // 20
    {'g', 'G', kana(U'ｷ'), kana(U'ｷ')},
    {'h', 'H', kana(U'ｸ'), kana(U'ｸ')},
    {'j', 'J', kana(U'ﾏ'), kana(U'ﾏ')},
    {'k', 'K', kana(U'ﾉ'), kana(U'ﾉ')},
    {'l', 'L', kana(U'ﾘ'), kana(U'ﾘ')},
    {';', '+', kana(U'ﾚ'), kana(U'ﾚ')},   // 26
    {':', '*', kana(U'ｹ'), kana(U'ｹ')},
    {']', '}', kana(U'ﾑ'), kana(U'｣')},
    {'z', 'Z', kana(U'ﾂ'), kana(U'ｯ')},   // 29
    {'x', 'X', kana(U'ｻ'), kana(U'ｻ')},
    {'c', 'C', kana(U'ｿ'), kana(U'ｿ')},
    {'v', 'V', kana(U'ﾋ'), kana(U'ﾋ')},
    {'b', 'B', kana(U'ｺ'), kana(U'ｺ')},
    {'n', 'N', kana(U'ﾐ'), kana(U'ﾐ')},
    {'m', 'M', kana(U'ﾓ'), kana(U'ﾓ')},
    {',', '<', kana(U'ﾈ'), kana(U'､')},   // 30
    {'.', '>', kana(U'ﾙ'), kana(U'｡')},
    {'/', '?', kana(U'ﾒ'), kana(U'･')},
    {0, '_', kana(U'ﾛ'), kana(U'ﾛ')},     // 33: the ロ key gives nothing unshifted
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
