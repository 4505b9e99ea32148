/*
 * Checks the PC-98 key tables in both directions: from a key code and modifier state to a
 * character, and from a character back to the key and state that type it. The first two tests
 * compare fixed tables of cases with pc98_key_character and pc98_key_press. The third feeds each
 * answer of pc98_key_for_character back into pc98_key_character, so the two directions must agree.
 * The last pins down which key is chosen where several would do, and which bytes have none.
 */
#include "platform/keys/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// States are flags joined with |, so a case can also build its own mixture, such as caps | shift;
// normal has no flag set.
constexpr uint8_t normal = 0;
constexpr uint8_t shift = shift_held;
constexpr uint8_t kana = kana_locked;
constexpr uint8_t kana_shift = kana_locked | shift_held;
constexpr uint8_t caps = caps_locked;
constexpr uint8_t ctrl = ctrl_held;

struct key_case {
    uint8_t key_code;
    uint8_t state;
    // 0 stands for a key that gives no character in that state, as key_up does.
    char character;
};

// Characters are written as the compiler stores them: code page 932, one byte per kana.
const key_case key_cases[] = {
    {key_1, normal, '1'}, {key_1, shift, '!'}, {key_1, kana, 'ﾇ'}, {key_1, kana_shift, 'ﾇ'},
    {0x03, normal, '3'}, {0x03, shift, '#'}, {0x03, kana, 'ｱ'}, {0x03, kana_shift, 'ｧ'},
    {0x07, shift, '\''}, {0x07, kana_shift, 'ｬ'},
    {key_0, normal, '0'}, {key_0, shift, '0'}, {key_0, kana, 'ﾜ'}, {key_0, kana_shift, 'ｦ'},
    {key_minus, shift, '='}, {key_caret, shift, '`'}, {key_yen, normal, 0x5C}, {key_yen, shift, '|'},
    {key_yen, kana, 'ｰ'},
    {key_q, normal, 'q'}, {key_q, shift, 'Q'}, {key_q, kana, 'ﾀ'}, {key_q, kana_shift, 'ﾀ'},
    {0x12, kana, 'ｲ'}, {0x12, kana_shift, 'ｨ'},     // E
    {key_at, shift, '~'}, {key_at, kana, 'ﾞ'}, {key_at, kana_shift, 'ﾞ'},
    {key_open_bracket, shift, '{'}, {key_open_bracket, kana, 'ﾟ'}, {key_open_bracket, kana_shift, '｢'},
    {key_a, kana, 'ﾁ'}, {key_l, kana, 'ﾘ'},
    {key_semicolon, shift, '+'}, {key_colon, shift, '*'}, {key_colon, kana, 'ｹ'},
    {key_close_bracket, shift, '}'}, {key_close_bracket, kana, 'ﾑ'}, {key_close_bracket, kana_shift, '｣'},
    {key_z, kana, 'ﾂ'}, {key_z, kana_shift, 'ｯ'}, {key_m, kana, 'ﾓ'},
    {key_comma, shift, '<'}, {key_comma, kana, 'ﾈ'}, {key_comma, kana_shift, '､'},
    {key_period, kana_shift, '｡'}, {key_slash, shift, '?'}, {key_slash, kana_shift, '･'},
    {key_underscore, normal, 0}, {key_underscore, shift, '_'}, {key_underscore, kana, 'ﾛ'},
    {key_space, normal, ' '}, {key_space, kana_shift, ' '},
    // CAPS turns letters only, SHIFT turns them back, and the kana mode ignores it.
    {key_a, caps, 'A'}, {key_a, caps | shift, 'a'}, {key_1, caps, '1'}, {key_a, caps | kana, 'ﾁ'},
    {key_a, ctrl, 0x01}, {0x11, ctrl, 0x17}, {key_m, ctrl | shift, 0x0D}, {key_z, ctrl, 0x1A},
    // Keys with fixed codes give them in every state.
    {key_esc, kana_shift, 0x1B}, {key_bs, shift, 0x08}, {key_tab, kana, 0x09}, {key_return, ctrl, 0x0D},
    {key_roll_up, shift, 0}, {key_up, normal, 0}, {key_help, kana, 0}, {key_f1, normal, 0}, {key_shift, shift, 0},
};

TEST(KeyTables, EveryKeyGivesItsCharacterInEveryState) {
    // Where char is signed, a kana is stored as a negative number: ﾁ is 0xC1, or -63. The cast to
    // uint8_t brings back 193, the value the table lookup returns.
    for (const key_case& c : key_cases)
        EXPECT_EQ(pc98_key_character(c.key_code, c.state), static_cast<uint8_t>(c.character))
            << std::hex << "key " << int(c.key_code) << " state " << int(c.state);
}

TEST(KeyTables, KeyPressCarriesKeyCodeCharacterAndState) {
    struct press_case {
        uint8_t key_code, state;
        // The key code is in the high byte and the character in the low one: key_z under kana
        // gives 0x29 and ﾂ (0xC2), so 0x29C2. A key without a character leaves the low byte 0, as
        // in 0x3A00 for key_up.
        uint16_t code;
    };
    const press_case cases[] = {
        {key_esc, 0, 0x001B}, {key_bs, 0, 0x0E08}, {key_tab, 0, 0x0F09}, {key_return, shift, 0x1C0D},
        {key_space, 0, 0x3420}, {key_roll_up, 0, 0x3600}, {key_roll_down, 0, 0x3700}, {key_ins, 0, 0x3800},
        {key_del, 0, 0x3900}, {key_up, 0, 0x3A00}, {key_left, 0, 0x3B00}, {key_right, 0, 0x3C00},
        {key_down, 0, 0x3D00}, {key_home, 0, 0x3E00}, {key_help, 0, 0x3F00}, {key_f1, 0, 0x6200},
        {key_f10, ctrl, 0x6B00}, {key_a, shift, 0x1D41}, {key_z, kana, 0x29C2},
    };
    for (const press_case& c : cases) {
        key_press k = pc98_key_press(c.key_code, c.state);
        EXPECT_EQ(k.code, c.code) << std::hex << int(c.key_code);
        // The state comes back as it was passed in, even where it has no effect on the character,
        // as with CTRL on key_f10.
        EXPECT_EQ(k.shift_state, c.state);
    }
}

// Every character a lesson can hold on the JIS keyboard: printable ASCII, the kana and signs,
// and the keys BS, TAB and RETURN.
TEST(KeyTables, EveryLessonCharacterIsTypedByTheKeyThatGivesIt) {
    std::string characters = "\b\t\r";
    // With the three control characters this makes 3 + 95 + 63 = 161 characters. 0x7F to 0xA0 are
    // left out, and some of them must be refused in the last test.
    for (int c = 0x20; c <= 0x7E; ++c) characters.push_back(static_cast<char>(c));
    for (int c = 0xA1; c <= 0xDF; ++c) characters.push_back(static_cast<char>(c));
    for (char ch : characters) {
        // Both results start as 0xFF for each character, so an answer left over from the previous
        // one can't pass for a new one.
        uint8_t c = static_cast<uint8_t>(ch), key = 0xFF, state = 0xFF;
        ASSERT_TRUE(pc98_key_for_character(c, &key, &state)) << std::hex << int(c);
        EXPECT_EQ(pc98_key_character(key, state), c) << std::hex << int(c);
        bool is_kana = c >= 0xA1;
        // The round trip alone would accept a space found under kana lock, since the space key
        // gives it there too. This demands that ASCII and the control keys are found without the
        // lock and kana with it.
        EXPECT_EQ((state & kana_locked) != 0, is_kana) << std::hex << int(c);
    }
}

// key_0 gives '0' with and without SHIFT, and the unshifted state must win. SHIFT is expected only
// where the character needs it, as for 'A' or the small ｯ.
TEST(KeyTables, ReverseMapPrefersTheUnshiftedKey) {
    struct reverse_case {
        uint8_t character, key_code, state;
    };
    const reverse_case cases[] = {
        {'0', key_0, normal}, {'a', key_a, normal}, {'A', key_a, shift}, {'_', key_underscore, shift},
        {0x5C, key_yen, normal}, {'~', key_at, shift}, {' ', key_space, normal},
        {static_cast<uint8_t>('ﾎ'), key_minus, kana}, {static_cast<uint8_t>('ｯ'), key_z, kana_shift},
        {static_cast<uint8_t>('｡'), key_period, kana_shift},
    };
    for (const reverse_case& c : cases) {
        uint8_t key = 0, state = 0;
        // ASSERT ends the test when no key is found, so the comparisons below only see values from
        // a successful lookup.
        ASSERT_TRUE(pc98_key_for_character(c.character, &key, &state)) << std::hex << int(c.character);
        EXPECT_EQ(key, c.key_code) << std::hex << int(c.character);
        EXPECT_EQ(state, c.state) << std::hex << int(c.character);
    }
    uint8_t key = 0, state = 0;
    // 0x00 is what keys without a character give, so it must not lead back to one of them. 0x01 is
    // refused although CTRL+A produces it. 0x7F, 0xA0 and 0xE0 lie just outside the two accepted
    // ranges.
    for (uint8_t none : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xA0}, uint8_t{0xE0}})
        EXPECT_FALSE(pc98_key_for_character(none, &key, &state)) << std::hex << int(none);
}

}  // namespace
