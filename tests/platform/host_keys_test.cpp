// The host keyboard as the PC-98 keyboard: every character a lesson can ask must come from some
// host key in some state, on the host layout the lesson is typed on.
#include "platform/keys/host_keys.h"

#include <gtest/gtest.h>

#include "platform/terminal/terminal_keys.h"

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
        for (int scancode = 0; scancode < usage_limit; ++scancode) {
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

TEST(HostKeys, EveryLessonCharacterIsTypedOnItsHostLayout) {
    for (host_layout layout : {host_layout_jis, host_layout_us})
        for (char ch : lesson_characters()) {
            uint8_t character = static_cast<uint8_t>(ch);
            EXPECT_TRUE(key_that_types(layout, character).found)
                << "layout " << int(layout) << ": no key types 0x" << std::hex << int(character);
        }
}

// The terminal puts the kana by the place of the US key that typed the character; the window
// by the scancode. Both must agree on every key, the three stand-ins for missing JIS keys too.
TEST(HostKeys, UsHostKanaAgreesWithTheTerminal) {
    for (int character = 0x21; character <= 0x7E; ++character) {
        int scancode = -1;
        uint8_t state = 0;
        for (uint8_t s : {uint8_t{0}, uint8_t{shift_held}})
            for (int code = 0; code < usage_limit && scancode < 0; ++code) {
                key_press press;
                // The keypad gives its characters in kana mode too: the main key is the one wanted.
                if (translate_host_key(host_layout_us, code, s, &press) && (press.code & 0xFF) == character &&
                    !(code >= usage_keypad_divide && code <= usage_keypad_period) &&
                    code != usage_keypad_equals && code != usage_keypad_comma) {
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
TEST(HostKeys, JisHostKeysSitWherePc98KeysSit) {
    for (int character = 0x20; character <= 0xDF; ++character) {
        uint8_t pc98_key, pc98_state;
        if (!pc98_key_for_character(static_cast<uint8_t>(character), &pc98_key, &pc98_state)) continue;
        uint16_t wanted = pc98_key_press(pc98_key, pc98_state).code;
        bool found = false;
        for (int scancode = 0; scancode < usage_limit && !found; ++scancode) {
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

TEST(HostKeys, KeysGiveTheirPc98Codes) {
    const press_case cases[] = {
        // The same on both hosts: the special keys and the modern keys that stand in for PC-98 ones.
        {host_layout_us, usage_return, 0, 0x1C0D},   {host_layout_jis, usage_keypad_enter, 0, 0x1C0D},
        {host_layout_us, usage_backspace, 0, 0x0E08}, {host_layout_us, usage_tab, 0, 0x0F09},
        {host_layout_us, usage_escape, shift_held, 0x001B},
        {host_layout_jis, usage_space, kana_locked, 0x3420},
        {host_layout_us, usage_page_down, 0, 0x3600}, {host_layout_jis, usage_page_up, 0, 0x3700},
        {host_layout_us, usage_end, 0, 0x3F00},      {host_layout_jis, usage_f11, 0, 0x3F00},
        {host_layout_us, usage_home, 0, 0x3E00},     {host_layout_us, usage_insert, 0, 0x3800},
        {host_layout_us, usage_delete, 0, 0x3900},   {host_layout_us, usage_up, 0, 0x3A00},
        {host_layout_us, usage_left, 0, 0x3B00},     {host_layout_us, usage_right, 0, 0x3C00},
        {host_layout_jis, usage_down, 0, 0x3D00},    {host_layout_us, usage_f1, 0, 0x6200},
        {host_layout_jis, usage_f10, 0, 0x6B00},
        // Letters: CAPS inverts SHIFT, CTRL gives the control codes, kana mode ignores CAPS.
        {host_layout_us, usage_a, caps_locked, 0x1D41},
        {host_layout_us, usage_a, caps_locked | shift_held, 0x1D61},
        {host_layout_us, usage_z, ctrl_held, 0x291A},
        {host_layout_jis, usage_a, kana_locked | caps_locked, 0x1DC1},  // ﾁ
        // The US host types what its keys show, from the PC-98 key at the same place.
        {host_layout_us, usage_2, shift_held, 0x0240},
        {host_layout_us, usage_apostrophe, 0, 0x2727},
        {host_layout_us, usage_apostrophe, shift_held, 0x2722},
        {host_layout_us, usage_equals, shift_held, 0x0C2B},
        {host_layout_us, usage_backslash, 0, 0x0D5C},
        {host_layout_us, usage_grave, shift_held, 0x1A7E},
        {host_layout_us, usage_backslash, kana_locked | shift_held, 0x28A3},  // ｣
        {host_layout_us, usage_grave, kana_locked, 0x33DB},                  // ﾛ
        {host_layout_us, usage_grave, kana_locked | shift_held, 0x0DB0},     // ｰ
        // The JIS host's own keys: ¥, ロ (SHIFT: _), ] and the kana on the @ key.
        {host_layout_jis, usage_international3, 0, 0x0D5C},
        {host_layout_jis, usage_international1, shift_held, 0x335F},
        {host_layout_jis, usage_international1, kana_locked, 0x33DB},
        {host_layout_jis, usage_backslash, 0, 0x285D},
        {host_layout_jis, usage_2, shift_held, 0x0222},
        {host_layout_jis, usage_left_bracket, kana_locked, 0x1ADE},  // ﾞ
        {host_layout_jis, usage_keypad_7, kana_locked, 0x4237},
    };
    for (const press_case& c : cases) {
        key_press press;
        ASSERT_TRUE(translate_host_key(c.layout, c.scancode, c.state, &press)) << "scancode " << c.scancode;
        EXPECT_EQ(press.code, c.code) << "scancode " << c.scancode << " state " << int(c.state) << std::hex
                                      << " gave " << press.code;
        EXPECT_EQ(press.shift_state, c.state);
    }
}

TEST(HostKeys, ModifiersAndLocksGiveNoPress) {
    const int silent[] = {usage_left_shift, usage_right_ctrl, usage_left_alt,   usage_caps_lock,
                          usage_f12,    usage_lang3, usage_left_gui,   usage_none};
    for (host_layout layout : {host_layout_us, host_layout_jis})
        for (int scancode : silent) {
            key_press press;
            EXPECT_FALSE(translate_host_key(layout, scancode, 0, &press)) << scancode;
        }
    // The JIS keys a US host lacks give nothing there.
    key_press press;
    EXPECT_FALSE(translate_host_key(host_layout_us, usage_international3, 0, &press));

    EXPECT_TRUE(is_kana_lock_key(usage_f12));
    EXPECT_TRUE(is_kana_lock_key(usage_lang3));
    EXPECT_TRUE(is_kana_lock_key(usage_international2));
    EXPECT_FALSE(is_kana_lock_key(usage_f11));
}

TEST(HostKeys, HostLayoutSetting) {
    host_layout layout = host_layout_us;
    EXPECT_TRUE(parse_host_layout("jis", &layout));
    EXPECT_EQ(layout, host_layout_jis);
    EXPECT_TRUE(parse_host_layout("us", &layout));
    EXPECT_EQ(layout, host_layout_us);
    for (const char* bad : {"", "JIS", "us ", "de"}) EXPECT_FALSE(parse_host_layout(bad, &layout)) << bad;
}

}  // namespace
