#include "platform/web/web_keys.h"

#include <cstdio>

#include "platform/web/web_page.h"
#include "platform/keys/host_keys.h"

namespace {

struct named_key {
    const char* code;
    int usage;
};

// The keys outside the runs of letters, digits, function keys and keypad digits below. The
// UI Events names for the JIS keys: IntlYen is the ¥ key, IntlRo the ろ key, Backslash the む key
// right of the colon, Convert and NonConvert 変換 and 無変換, KanaMode カタカナ/ひらがな.
constexpr named_key named_keys[] = {
    {"Escape", usage_escape},        {"Minus", usage_minus},
    {"Equal", usage_equals},         {"Backspace", usage_backspace},
    {"Tab", usage_tab},              {"BracketLeft", usage_left_bracket},
    {"BracketRight", usage_right_bracket}, {"Enter", usage_return},
    {"NumpadEnter", usage_keypad_enter}, {"Semicolon", usage_semicolon},
    {"Quote", usage_apostrophe},     {"Backquote", usage_grave},
    {"Backslash", usage_backslash},  {"Comma", usage_comma},
    {"Period", usage_period},        {"Slash", usage_slash},
    {"Space", usage_space},          {"IntlYen", usage_international3},
    {"IntlRo", usage_international1}, {"Convert", usage_international4},
    {"NonConvert", usage_international5}, {"KanaMode", usage_international2},
    {"Lang3", usage_lang3},          {"Lang4", usage_lang4},
    {"PageDown", usage_page_down},    {"PageUp", usage_page_up},
    {"Insert", usage_insert},        {"Delete", usage_delete},
    {"ArrowUp", usage_up},           {"ArrowLeft", usage_left},
    {"ArrowRight", usage_right},     {"ArrowDown", usage_down},
    {"Home", usage_home},            {"End", usage_end},
    {"Pause", usage_pause},          {"PrintScreen", usage_print_screen},
    {"NumpadSubtract", usage_keypad_minus}, {"NumpadDivide", usage_keypad_divide},
    {"NumpadMultiply", usage_keypad_multiply}, {"NumpadAdd", usage_keypad_plus},
    {"NumpadEqual", usage_keypad_equals}, {"NumpadComma", usage_keypad_comma},
    {"NumpadDecimal", usage_keypad_period}, {"ShiftLeft", usage_left_shift},
    {"ShiftRight", usage_right_shift},    {"ControlLeft", usage_left_ctrl},
    {"ControlRight", usage_right_ctrl},   {"AltLeft", usage_left_alt},
    {"AltRight", usage_right_alt},
};

// Runs of keys whose names differ only in a number or a letter, in the order of their usages.
struct key_run {
    const char* format;  // printf format of the name, taking the index below
    const char* names;   // the letter or digit of each key in usage order
    int first_usage;
};

constexpr key_run key_runs[] = {
    {"Key%c", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", usage_a},
    {"Digit%c", "1234567890", usage_1},
    {"Numpad%c", "1234567890", usage_keypad_1},
};

constexpr int function_keys = 12;  // F1-F12 follow each other in usage order

// The keys held for SHIFT, CTRL and GRPH: both of each on the host keyboard.
struct held_key {
    int usage;
    uint8_t bit;
};

constexpr held_key held_keys[] = {
    {usage_left_shift, shift_held}, {usage_right_shift, shift_held}, {usage_left_ctrl, ctrl_held},
    {usage_right_ctrl, ctrl_held},   {usage_left_alt, grph_held},    {usage_right_alt, grph_held},
};

int held_bit(int usage) {
    for (const held_key& key : held_keys)
        if (key.usage == usage) return key.bit;
    return 0;
}

void declare(const char* code, int usage) {
    web_declare_key(code, usage, held_bit(usage), is_kana_lock_key(usage) ? kana_locked : 0);
}

}  // namespace

void declare_web_keys() {
    for (const named_key& key : named_keys) declare(key.code, key.usage);
    // The browser keeps the Caps Lock state itself; the page reads it from every key event.
    web_declare_key("CapsLock", usage_caps_lock, 0, caps_locked);
    char code[16];
    for (const key_run& run : key_runs)
        for (int i = 0; run.names[i]; ++i) {
            std::snprintf(code, sizeof code, run.format, run.names[i]);
            declare(code, run.first_usage + i);
        }
    for (int i = 0; i < function_keys; ++i) {
        std::snprintf(code, sizeof code, "F%d", i + 1);
        declare(code, usage_f1 + i);
    }
}
