// STUB: replaced by the PC-98 key tables.
#include "platform/keyboard.h"
uint8_t pc98_key_character(uint8_t, uint8_t) { return 0; }
key_press pc98_key_press(uint8_t key_code, uint8_t shift_state) { return {static_cast<uint16_t>(key_code << 8), shift_state}; }
bool pc98_key_for_character(uint8_t, uint8_t*, uint8_t*) { return false; }
