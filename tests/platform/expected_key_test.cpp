// The keys the keyboard picture lights are the ones that type the character: for every lesson
// character, on every keyboard the picture shows, the lit key pressed in the state the lit keys
// give (SHIFT when it is lit, the kana lock turned when its key is lit) types that character by
// the key tables themselves: the PC-98 keyboard's, and the window's host keys where the window
// was built. The picture's own drawing of the lit keys is checked here too.
#include "platform/keys/expected_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/host_keys.h"
#include "platform/keys/keyboard.h"
#include "platform/keys/keyboard_picture.h"

namespace {

// Every character some group code gives, in either layout: the JIS whole-keyboard set holds every
// JIS group, and the 101-key groups give nothing outside it. The kana lessons are the same on
// both layouts, so every keyboard must type all of it.
std::string lesson_characters() {
    std::string characters = "\b\t\r ";
    for (int c = 0x21; c <= 0x7E; ++c) characters += static_cast<char>(c);
    for (int c = 0xA1; c <= 0xDF; ++c) characters += static_cast<char>(c);
    return characters;
}

constexpr picture_layout all_layouts[] = {picture_pc98, picture_jis_host, picture_us_host};

// The PC-98 key of a picture key that types: its own for the character keys, the fixed keys by
// their role; -1 for the keys that type nothing.
int pc98_code_of(const picture_key& key) {
    switch (key.role) {
    case role_character: return key.pc98_code;
    case role_backspace: return key_bs;
    case role_tab: return key_tab;
    case role_return: return key_return;
    case role_space: return key_space;
    default: return -1;
    }
}

// What the key tables give for the key in the state; -1 when they give no key press.
int typed_by_tables(picture_layout layout, const picture_key& key, uint8_t state) {
    if (pc98_code_of(key) < 0) return -1;
    if (layout != picture_us_host) {
        // The JIS host types what the PC-98 key at the same place types.
        uint8_t pc98 = pc98_key_character(static_cast<uint8_t>(pc98_code_of(key)), state);
        key_press press;
        if (layout == picture_jis_host &&
            (!translate_host_key(host_layout_jis, key.host_usage, state, &press) || (press.code & 0xFF) != pc98))
            return -1;
        return pc98;
    }
    key_press press;
    if (layout == picture_us_host && translate_host_key(host_layout_us, key.host_usage, state, &press))
        return press.code & 0xFF;
    return -1;
}

std::string describe(picture_layout layout, uint8_t character, uint8_t locks) {
    return "layout " + std::to_string(layout) + ", character 0x" + std::to_string(character) + " (" +
           std::string(1, static_cast<char>(character)) + "), locks " + std::to_string(locks);
}

TEST(ExpectedKey, EveryLessonCharacterLightsTheKeysThatTypeIt) {
    const uint8_t lock_states[] = {0, kana_locked, caps_locked, kana_locked | caps_locked};
    for (picture_layout layout : all_layouts) {
        const auto keys = layout_keys(layout);
        for (char ch : lesson_characters()) {
            const uint8_t c = static_cast<uint8_t>(ch);
            for (uint8_t locks : lock_states) {
                SCOPED_TRACE(describe(layout, c, locks));
                expected_keys lit = keys_for_character(layout, c, locks);
                ASSERT_GE(lit.key, 0) << "no key lit";
                const picture_key& key = keys[lit.key];

                // The state the lit keys give: the locks as they stand, the kana lock turned
                // when its key is lit, SHIFT when it is.
                uint8_t state = locks;
                if (lit.toggle_kana) state ^= kana_locked;
                if (lit.shift_key >= 0) {
                    state |= shift_held;
                    const key_role shift_role = keys[lit.shift_key].role;
                    ASSERT_TRUE(shift_role == role_shift_left || shift_role == role_shift_right);
                    EXPECT_NE(shift_role == role_shift_left, is_left_hand(key.finger))
                        << "SHIFT is held by the other hand";
                }
                EXPECT_EQ(state, lit.state);
                EXPECT_EQ(typed_by_tables(layout, key, state), c);

                // SHIFT only when no key types it without.
                if (lit.shift_key >= 0) {
                    for (const picture_key& other : keys)
                        EXPECT_NE(typed_by_tables(layout, other, static_cast<uint8_t>(state & ~shift_held)), c);
                }
                // The kana lock turned only when it stands wrong for the character.
                if (lit.toggle_kana) {
                    EXPECT_NE(typed_by_tables(layout, key, locks), c);
                }
            }
        }
    }
}

TEST(ExpectedKey, CapsTurnsWhatShiftDoesToLettersAndNothingIsLitWithoutACharacter) {
    for (picture_layout layout : all_layouts) {
        SCOPED_TRACE(std::to_string(layout));
        EXPECT_GE(keys_for_character(layout, 'a', caps_locked).shift_key, 0) << "a is typed with SHIFT under CAPS";
        EXPECT_LT(keys_for_character(layout, 'A', caps_locked).shift_key, 0);
        EXPECT_FALSE(keys_for_character(layout, ' ', kana_locked).toggle_kana) << "the space types in kana too";
        EXPECT_LT(keys_for_character(layout, nothing_expected, 0).key, 0);
        EXPECT_LT(keys_for_character(layout, 0x80, 0).key, 0) << "no key types 0x80";
    }
}

TEST(ExpectedKey, ALetterTakenInEitherCaseLightsItsKeyWithoutShift) {
    const uint8_t lock_states[] = {0, kana_locked, caps_locked, kana_locked | caps_locked};
    for (picture_layout layout : all_layouts) {
        for (int letter = 'a'; letter <= 'z'; ++letter)
            for (int given : {letter, letter - 'a' + 'A'})
                for (uint8_t locks : lock_states) {
                    SCOPED_TRACE(describe(layout, static_cast<uint8_t>(given), locks));
                    const expected_keys lit = keys_for_character(layout, given | expected_in_either_case, locks);
                    EXPECT_EQ(lit.key, keys_for_character(layout, letter, 0).key) << "the letter's own key";
                    EXPECT_LT(lit.shift_key, 0) << "no SHIFT";
                    EXPECT_EQ(lit.toggle_kana, (locks & kana_locked) != 0) << "the kana lock turned off";
                }
        // Only letters have a case: the mark changes nothing for the other characters.
        for (int other : {int{'@'}, int{'`'}, int{'['}, int{'{'}, int{'1'}, int{'!'}, int{' '}, 0xC1})
            EXPECT_EQ(keys_for_character(layout, other | expected_in_either_case, caps_locked).shift_key,
                      keys_for_character(layout, other, caps_locked).shift_key)
                << describe(layout, static_cast<uint8_t>(other), caps_locked);
    }
}

// The pixel of a key that shows its fill: inside the outline, left of every legend and label.
uint32_t fill_of(const std::vector<uint32_t>& pixels, const picture_key& key) {
    return pixels[(key.y + key.height / 2) * keyboard_picture_width + key.x + 3];
}

TEST(KeyboardPicture, LightsTheKeysToPressAndNoOther) {
    struct lit_case {
        picture_layout layout;
        int character;
        uint8_t shift_state;
        std::vector<key_role> lit_roles;  // the named keys lit besides the character's own
    };
    const lit_case cases[] = {
        {picture_pc98, 'A', 0, {role_shift_right}},
        {picture_pc98, 0xC1 /* ﾁ */, 0, {role_kana}},
        {picture_pc98, 0xC1, kana_locked, {}},
        {picture_us_host, 0xB0 /* ｰ: SHIFT and ` */, kana_locked, {role_shift_right}},
        {picture_us_host, 0xB1 /* ｱ */, 0, {role_kana}},  // F12, under the keys
        {picture_jis_host, '\r', kana_locked | shift_held, {}},
        {picture_jis_host, nothing_expected, 0, {}},
    };
    std::vector<uint32_t> pixels(static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height);
    for (const lit_case& c : cases) {
        SCOPED_TRACE(describe(c.layout, static_cast<uint8_t>(c.character), c.shift_state));
        draw_keyboard_picture({c.layout, c.character, c.shift_state}, pixels.data());
        const auto keys = layout_keys(c.layout);
        const int own = keys_for_character(c.layout, c.character, c.shift_state).key;
        for (size_t i = 0; i < keys.size(); ++i) {
            bool lit = static_cast<int>(i) == own;
            for (key_role role : c.lit_roles) lit = lit || keys[i].role == role;
            EXPECT_EQ(fill_of(pixels, keys[i]) == lit_key_colour, lit) << "key " << i;
        }
    }
}

TEST(KeyboardPicture, LedsShowTheLocks) {
    std::vector<uint32_t> pixels(static_cast<size_t>(keyboard_picture_width) * keyboard_picture_height);
    auto led = [&](int x) { return pixels[led_centre_y * keyboard_picture_width + x + 3]; };
    for (uint8_t locks : {uint8_t{0}, uint8_t{kana_locked}, uint8_t{caps_locked}}) {
        draw_keyboard_picture({picture_pc98, nothing_expected, locks}, pixels.data());
        EXPECT_EQ(led(kana_led_centre_x) == led_on_colour, locks == kana_locked);
        EXPECT_EQ(led(caps_led_centre_x) == led_on_colour, locks == caps_locked);
    }
}

}  // namespace
