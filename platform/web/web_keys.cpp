#include "platform/web/web_keys.h"

#include <SDL_scancode.h>

#include <cstdio>

#include "platform/web/web_page.h"
#include "platform/window/window_keys.h"

namespace {

struct named_key {
    const char* code;
    int usage;
};

// The keys outside the runs of letters, digits, function keys and keypad digits below. The
// UI Events names for the JIS keys: IntlYen is the ¥ key, IntlRo the ろ key, Backslash the む key
// right of the colon, Convert and NonConvert 変換 and 無変換, KanaMode カタカナ/ひらがな.
constexpr named_key named_keys[] = {
    {"Escape", SDL_SCANCODE_ESCAPE},        {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},         {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},              {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET}, {"Enter", SDL_SCANCODE_RETURN},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},     {"Backquote", SDL_SCANCODE_GRAVE},
    {"Backslash", SDL_SCANCODE_BACKSLASH},  {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},        {"Slash", SDL_SCANCODE_SLASH},
    {"Space", SDL_SCANCODE_SPACE},          {"IntlYen", SDL_SCANCODE_INTERNATIONAL3},
    {"IntlRo", SDL_SCANCODE_INTERNATIONAL1}, {"Convert", SDL_SCANCODE_INTERNATIONAL4},
    {"NonConvert", SDL_SCANCODE_INTERNATIONAL5}, {"KanaMode", SDL_SCANCODE_INTERNATIONAL2},
    {"Lang3", SDL_SCANCODE_LANG3},          {"Lang4", SDL_SCANCODE_LANG4},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"Insert", SDL_SCANCODE_INSERT},        {"Delete", SDL_SCANCODE_DELETE},
    {"ArrowUp", SDL_SCANCODE_UP},           {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT},     {"ArrowDown", SDL_SCANCODE_DOWN},
    {"Home", SDL_SCANCODE_HOME},            {"End", SDL_SCANCODE_END},
    {"Pause", SDL_SCANCODE_PAUSE},          {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS}, {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY}, {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"NumpadEqual", SDL_SCANCODE_KP_EQUALS}, {"NumpadComma", SDL_SCANCODE_KP_COMMA},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD}, {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"ControlRight", SDL_SCANCODE_RCTRL},   {"AltLeft", SDL_SCANCODE_LALT},
    {"AltRight", SDL_SCANCODE_RALT},
};

// Runs of keys whose names differ only in a number or a letter, in the order of their usages.
struct key_run {
    const char* format;  // printf format of the name, taking the index below
    const char* names;   // the letter or digit of each key in usage order
    int first_usage;
};

constexpr key_run key_runs[] = {
    {"Key%c", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", SDL_SCANCODE_A},
    {"Digit%c", "1234567890", SDL_SCANCODE_1},
    {"Numpad%c", "1234567890", SDL_SCANCODE_KP_1},
};

constexpr int function_keys = 12;  // F1-F12 follow each other in usage order

// The keys held for SHIFT, CTRL and GRPH: both of each on the host keyboard.
struct held_key {
    int usage;
    uint8_t bit;
};

constexpr held_key held_keys[] = {
    {SDL_SCANCODE_LSHIFT, shift_held}, {SDL_SCANCODE_RSHIFT, shift_held}, {SDL_SCANCODE_LCTRL, ctrl_held},
    {SDL_SCANCODE_RCTRL, ctrl_held},   {SDL_SCANCODE_LALT, grph_held},    {SDL_SCANCODE_RALT, grph_held},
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
    web_declare_key("CapsLock", SDL_SCANCODE_CAPSLOCK, 0, caps_locked);
    char code[16];
    for (const key_run& run : key_runs)
        for (int i = 0; run.names[i]; ++i) {
            std::snprintf(code, sizeof code, run.format, run.names[i]);
            declare(code, run.first_usage + i);
        }
    for (int i = 0; i < function_keys; ++i) {
        std::snprintf(code, sizeof code, "F%d", i + 1);
        declare(code, SDL_SCANCODE_F1 + i);
    }
}
