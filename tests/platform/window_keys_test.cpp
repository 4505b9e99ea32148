// The host keyboard as the PC-98 keyboard: every character a lesson can ask must come from some
// host key in some state, on the host layout the lesson is typed on.
#if __has_include(<SDL_scancode.h>)  // the window back end is built with SDL2 on the include path

#include "platform/window/window_keys.h"

#include "platform/terminal/terminal_keys.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint8_t typing_states[] = {0, shift_held, kana_locked, kana_locked | shift_held};

struct found_key {
    bool found;
    int scancode;
    key_press press;
};

found_key key_that_types(host_layout layout, uint8_t character) {
    for (uint8_t state : typing_states)
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            key_press press;
            if (translate_host_key(layout, scancode, state, &press) && (press.code & 0xFF) == character)
                return {true, scancode, press};
        }
    return {false, 0, {}};
}

// Every character some group code gives: the JIS whole-keyboard set holds every JIS group, and
// the 101-key groups give nothing outside it. The kana codes and CR are lessons on both layouts
// (the finger and kana groups are shared), so each host must type all of it.
std::string lesson_characters() {
    std::string characters = "\b\t\r ";
    for (int c = 0x21; c <= 0x7E; ++c) characters += static_cast<char>(c);
    for (int c = 0xA1; c <= 0xDF; ++c) characters += static_cast<char>(c);
    return characters;
}

TEST(WindowKeys, EveryLessonCharacterIsTypedOnItsHostLayout) {
    for (host_layout layout : {host_layout_jis, host_layout_us})
        for (char ch : lesson_characters()) {
            uint8_t character = static_cast<uint8_t>(ch);
            EXPECT_TRUE(key_that_types(layout, character).found)
                << "layout " << int(layout) << ": no key types 0x" << std::hex << int(character);
        }
}

// The terminal puts the kana by the place of the US key that typed the character; the window
// by the scancode. Both must agree on every key, the three stand-ins for missing JIS keys too.
TEST(WindowKeys, UsHostKanaAgreesWithTheTerminal) {
    for (int character = 0x21; character <= 0x7E; ++character) {
        int scancode = -1;
        uint8_t state = 0;
        for (uint8_t s : {uint8_t{0}, uint8_t{shift_held}})
            for (int code = 0; code < SDL_NUM_SCANCODES && scancode < 0; ++code) {
                key_press press;
                // The keypad gives its characters in kana mode too: the main key is the one wanted.
                if (translate_host_key(host_layout_us, code, s, &press) && (press.code & 0xFF) == character &&
                    !(code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PERIOD) &&
                    code != SDL_SCANCODE_KP_EQUALS && code != SDL_SCANCODE_KP_COMMA) {
                    scancode = code;
                    state = s;
                }
            }
        ASSERT_GE(scancode, 0) << "no US key types " << char(character);
        key_press window;
        ASSERT_TRUE(translate_host_key(host_layout_us, scancode, state | kana_locked, &window));

        terminal_keys keys = {host_layout_us, true, 0};
        std::vector<key_press> terminal;
        uint8_t byte = static_cast<uint8_t>(character);
        translate_terminal_bytes(&keys, &byte, 1, true, &terminal);
        ASSERT_EQ(terminal.size(), 1u) << char(character);
        EXPECT_EQ(terminal[0].code, window.code) << "US key " << char(character) << std::hex << ": terminal "
                                                 << terminal[0].code << ", window " << window.code;
        EXPECT_EQ(terminal[0].shift_state, window.shift_state) << "US key " << char(character);
    }
}

// On a JIS host every character comes from the key that carries it on the PC-98 keyboard, in the
// same state.
TEST(WindowKeys, JisHostKeysSitWherePc98KeysSit) {
    for (int character = 0x20; character <= 0xDF; ++character) {
        uint8_t pc98_key, pc98_state;
        if (!pc98_key_for_character(static_cast<uint8_t>(character), &pc98_key, &pc98_state)) continue;
        uint16_t wanted = pc98_key_press(pc98_key, pc98_state).code;
        bool found = false;
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES && !found; ++scancode) {
            key_press press;
            found = translate_host_key(host_layout_jis, scancode, pc98_state, &press) && press.code == wanted;
        }
        EXPECT_TRUE(found) << "character 0x" << std::hex << character << ", PC-98 key 0x" << int(pc98_key);
    }
}

struct press_case {
    host_layout layout;
    int scancode;
    uint8_t state;
    uint16_t code;
};

TEST(WindowKeys, KeysGiveTheirPc98Codes) {
    const press_case cases[] = {
        // The same on both hosts: the special keys and the modern keys that stand in for PC-98 ones.
        {host_layout_us, SDL_SCANCODE_RETURN, 0, 0x1C0D},   {host_layout_jis, SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
        {host_layout_us, SDL_SCANCODE_BACKSPACE, 0, 0x0E08}, {host_layout_us, SDL_SCANCODE_TAB, 0, 0x0F09},
        {host_layout_us, SDL_SCANCODE_ESCAPE, shift_held, 0x001B},
        {host_layout_jis, SDL_SCANCODE_SPACE, kana_locked, 0x3420},
        {host_layout_us, SDL_SCANCODE_PAGEDOWN, 0, 0x3600}, {host_layout_jis, SDL_SCANCODE_PAGEUP, 0, 0x3700},
        {host_layout_us, SDL_SCANCODE_END, 0, 0x3F00},      {host_layout_jis, SDL_SCANCODE_F11, 0, 0x3F00},
        {host_layout_us, SDL_SCANCODE_HOME, 0, 0x3E00},     {host_layout_us, SDL_SCANCODE_INSERT, 0, 0x3800},
        {host_layout_us, SDL_SCANCODE_DELETE, 0, 0x3900},   {host_layout_us, SDL_SCANCODE_UP, 0, 0x3A00},
        {host_layout_us, SDL_SCANCODE_LEFT, 0, 0x3B00},     {host_layout_us, SDL_SCANCODE_RIGHT, 0, 0x3C00},
        {host_layout_jis, SDL_SCANCODE_DOWN, 0, 0x3D00},    {host_layout_us, SDL_SCANCODE_F1, 0, 0x6200},
        {host_layout_jis, SDL_SCANCODE_F10, 0, 0x6B00},
        // Letters: CAPS inverts SHIFT, CTRL gives the control codes, kana mode ignores CAPS.
        {host_layout_us, SDL_SCANCODE_A, caps_locked, 0x1D41},
        {host_layout_us, SDL_SCANCODE_A, caps_locked | shift_held, 0x1D61},
        {host_layout_us, SDL_SCANCODE_Z, ctrl_held, 0x291A},
        {host_layout_jis, SDL_SCANCODE_A, kana_locked | caps_locked, 0x1DC1},  // ﾁ
        // The US host types what its keys show, from the PC-98 key at the same place.
        {host_layout_us, SDL_SCANCODE_2, shift_held, 0x0240},
        {host_layout_us, SDL_SCANCODE_APOSTROPHE, 0, 0x2727},
        {host_layout_us, SDL_SCANCODE_APOSTROPHE, shift_held, 0x2722},
        {host_layout_us, SDL_SCANCODE_EQUALS, shift_held, 0x0C2B},
        {host_layout_us, SDL_SCANCODE_BACKSLASH, 0, 0x0D5C},
        {host_layout_us, SDL_SCANCODE_GRAVE, shift_held, 0x1A7E},
        {host_layout_us, SDL_SCANCODE_BACKSLASH, kana_locked | shift_held, 0x28A3},  // ｣
        {host_layout_us, SDL_SCANCODE_GRAVE, kana_locked, 0x33DB},                  // ﾛ
        {host_layout_us, SDL_SCANCODE_GRAVE, kana_locked | shift_held, 0x0DB0},     // ｰ
        // The JIS host's own keys: ¥, ロ (SHIFT: _), ] and the kana on the @ key.
        {host_layout_jis, SDL_SCANCODE_INTERNATIONAL3, 0, 0x0D5C},
        {host_layout_jis, SDL_SCANCODE_INTERNATIONAL1, shift_held, 0x335F},
        {host_layout_jis, SDL_SCANCODE_INTERNATIONAL1, kana_locked, 0x33DB},
        {host_layout_jis, SDL_SCANCODE_BACKSLASH, 0, 0x285D},
        {host_layout_jis, SDL_SCANCODE_2, shift_held, 0x0222},
        {host_layout_jis, SDL_SCANCODE_LEFTBRACKET, kana_locked, 0x1ADE},  // ﾞ
        {host_layout_jis, SDL_SCANCODE_KP_7, kana_locked, 0x4237},
    };
    for (const press_case& c : cases) {
        key_press press;
        ASSERT_TRUE(translate_host_key(c.layout, c.scancode, c.state, &press)) << "scancode " << c.scancode;
        EXPECT_EQ(press.code, c.code) << "scancode " << c.scancode << " state " << int(c.state) << std::hex
                                      << " gave " << press.code;
        EXPECT_EQ(press.shift_state, c.state);
    }
}

TEST(WindowKeys, ModifiersAndLocksGiveNoPress) {
    const int silent[] = {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,   SDL_SCANCODE_CAPSLOCK,
                          SDL_SCANCODE_F12,    SDL_SCANCODE_LANG3, SDL_SCANCODE_LGUI,   SDL_SCANCODE_UNKNOWN};
    for (host_layout layout : {host_layout_us, host_layout_jis})
        for (int scancode : silent) {
            key_press press;
            EXPECT_FALSE(translate_host_key(layout, scancode, 0, &press)) << scancode;
        }
    // The JIS keys a US host lacks give nothing there.
    key_press press;
    EXPECT_FALSE(translate_host_key(host_layout_us, SDL_SCANCODE_INTERNATIONAL3, 0, &press));

    EXPECT_TRUE(is_kana_lock_key(SDL_SCANCODE_F12));
    EXPECT_TRUE(is_kana_lock_key(SDL_SCANCODE_LANG3));
    EXPECT_TRUE(is_kana_lock_key(SDL_SCANCODE_INTERNATIONAL2));
    EXPECT_FALSE(is_kana_lock_key(SDL_SCANCODE_F11));
}

TEST(WindowKeys, HostLayoutSetting) {
    host_layout layout = host_layout_us;
    EXPECT_TRUE(parse_host_layout("jis", &layout));
    EXPECT_EQ(layout, host_layout_jis);
    EXPECT_TRUE(parse_host_layout("us", &layout));
    EXPECT_EQ(layout, host_layout_us);
    for (const char* bad : {"", "JIS", "us ", "de"}) EXPECT_FALSE(parse_host_layout(bad, &layout)) << bad;
}

}  // namespace

#endif
