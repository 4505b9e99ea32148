/*
 * Gives a drawing program the PC-98 picture's keys one at a time, each rebuilt from the platform's
 * layout with its row number and typed characters.
 */
#include "screen/keyboard_keys.h"

#include "platform/keys/keyboard.h"
#include "platform/keys/keyboard_layouts.h"

namespace {

// Indexed by keyboard_key_state, so the order must stay that of the enum.
constexpr uint8_t state_bits[key_state_count] = {0, shift_held, kana_locked, kana_locked | shift_held};

}  // namespace

int keyboard_key_count() { return static_cast<int>(layout_keys(picture_pc98).size()); }

keyboard_key keyboard_key_at(int index) {
    const picture_key& key = layout_keys(picture_pc98)[static_cast<size_t>(index)];
    keyboard_key out{};
    out.x = key.x;
    out.width = key.width;
    // Whole division, so a key starting partway down a row still counts to it.
    out.row = (key.y - keyboard_top_px) / key_row_px;
    out.lower_x = key.lower_x;
    out.key_code = key.pc98_code;
    for (int state = 0; state < key_state_count; ++state)
        out.types[state] = key_types(picture_pc98, key, state_bits[state]);
    out.label = key.label;
    return out;
}
