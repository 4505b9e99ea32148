// Key presses for driving the menu in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys/keyboard.h"

inline key_press special_key(uint8_t key_code, uint8_t shift_state = 0) {
    return pc98_key_press(key_code, shift_state);
}

inline key_press return_key(uint8_t shift_state = 0) { return {0x1C0D, shift_state}; }

// The key presses that type text on the JIS keyboard.
inline std::vector<key_press> typed(const std::string& text) {
    std::vector<key_press> keys;
    for (unsigned char c : text) {
        uint8_t code = 0, state = 0;
        if (!pc98_key_for_character(c, &code, &state)) code = key_z;
        keys.push_back({static_cast<uint16_t>(code << 8 | c), state});
    }
    return keys;
}

inline std::vector<key_press> operator+(std::vector<key_press> a, const std::vector<key_press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
