#include "platform/keys/expected_key.h"

#include "platform/keys/keyboard.h"
#include "platform/text/sjis.h"

namespace {

// The bit that tells a small Latin letter from its capital.
constexpr uint8_t lower_case_bit = 0x20;

bool is_latin_letter(uint8_t c) {
    const uint8_t lower = c | lower_case_bit;
    return lower >= 'a' && lower <= 'z';
}

int index_of_role(std::span<const picture_key> keys, key_role role) {
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].role == role) return static_cast<int>(i);
    return -1;
}

// SHIFT is held by the little finger of the hand that does not type the key.
int shift_for(std::span<const picture_key> keys, const picture_key& key) {
    return index_of_role(keys, is_left_hand(key.finger) ? role_shift_right : role_shift_left);
}

}  // namespace

expected_keys keys_for_character(picture_layout layout, int character, uint8_t shift_state) {
    expected_keys found{-1, -1, false, 0};
    if (character < 0 || character > (0xFF | expected_in_either_case)) return found;
    const uint8_t c = static_cast<uint8_t>(character & 0xFF);
    const bool either_case = (character & expected_in_either_case) && is_latin_letter(c);
    auto types_it = [c, either_case](uint8_t typed) {
        return typed == c || (either_case && (typed | lower_case_bit) == (c | lower_case_bit));
    };
    const std::span<const picture_key> keys = layout_keys(layout);

    // The space and the control keys type the same in every state: nothing else to do.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].role != role_character && key_types(layout, keys[i], 0) == c) {
            found.key = static_cast<int>(i);
            found.state = shift_state & (kana_locked | caps_locked);
            return found;
        }
    }

    // Unshifted first, so that a character two states give (the kana that SHIFT leaves alone, the
    // 0 of the PC-98's SHIFT+0) is typed without SHIFT.
    const uint8_t lock = is_half_width_kana(c) ? kana_locked : 0;
    const uint8_t caps = shift_state & caps_locked;
    for (uint8_t shift : {uint8_t{0}, uint8_t{shift_held}}) {
        const uint8_t state = static_cast<uint8_t>(lock | caps | shift);
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].role != role_character || !types_it(key_types(layout, keys[i], state))) continue;
            found.key = static_cast<int>(i);
            found.shift_key = shift ? shift_for(keys, keys[i]) : -1;
            found.toggle_kana = (shift_state & kana_locked) != lock;
            found.state = state;
            return found;
        }
    }
    return found;
}
