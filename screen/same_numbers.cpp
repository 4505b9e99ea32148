// The screen library's names for the machine's numbers are the platform's numbers
// (platform/pc98_numbers.h): a program sees only screen.h, the platform only its own header, and
// these checks keep the two spellings one vocabulary.
#include "platform/pc98_numbers.h"
#include "screen/screen.h"

namespace {

// Two enumerations' names compared as the numbers they are.
constexpr bool same(int screen_number, int platform_number) { return screen_number == platform_number; }

}  // namespace

static_assert(same(colour_black, black) && same(colour_blue, blue) && same(colour_green, green) &&
              same(colour_cyan, cyan));
static_assert(same(colour_red, red) && same(colour_magenta, magenta) && same(colour_yellow, yellow) &&
              same(colour_white, white));

static_assert(same(shape_outline, draw_outline) && same(shape_filled, draw_filled));

static_assert(same(shift_key_bit, shift_held) && same(kana_lock_bit, kana_locked) &&
              same(ctrl_key_bit, ctrl_held));

static_assert(same(key_esc_code, key_esc) && same(key_bs_code, key_bs) && same(key_tab_code, key_tab));
static_assert(same(key_return_code, key_return) && same(key_help_code, key_help) && same(key_f1_code, key_f1));
static_assert(same(key_roll_up_code, key_roll_up) && same(key_roll_down_code, key_roll_down));
static_assert(same(key_up_code, key_up) && same(key_left_code, key_left) && same(key_right_code, key_right) &&
              same(key_down_code, key_down));

// A key as read_key gives it and as the platform reads it split the same way.
constexpr key_press sample_press = {0x1C0D, 0};
static_assert(key_code_of(int{sample_press.code}) == key_code_of(sample_press));
static_assert(character_of(int{sample_press.code}) == character_of(sample_press));
