// The keys the class gets wrong on a picture of the PC-98 keyboard: each key where rireki's
// keyboard page places it, named as its keycap, with the class's counts of the characters it
// types (matched to the runs by their display forms, as rireki matches them).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "class/class_figures.h"

struct keyboard_key_figures {
    int x, width, row, lower_x;  // as screen/keyboard_keys.h gives them
    std::string latin, kana;     // the keycap's legends, UTF-8; latin is the label of a key without one
    int64_t asked = 0, right = 0;
};

std::vector<keyboard_key_figures> class_keyboard(const std::map<std::string, key_figure>& keys);
