// The settings of the keyboard that more than one back end reads, each through its own settings:
// the host keyboard's layout (RUDATYPE_KEYBOARD) and the keyboard picture
// (RUDATYPE_KEYBOARD_PICTURE).
#pragma once

#include <cstdint>

#include "platform/keys/host_layout.h"

// Whether the keyboard picture is shown: unset, each back end decides (the window shows it, the
// headless snapshots leave it out).
enum keyboard_picture_choice : uint8_t { keyboard_picture_by_default, keyboard_picture_on, keyboard_picture_off };

struct keyboard_settings {
    bool layout_given;  // RUDATYPE_KEYBOARD names the layout, when the detection is wrong
    host_layout layout;  // us when not given
    keyboard_picture_choice picture;
};

// Reads both; a bad one ends the program (settings.h).
keyboard_settings read_keyboard_settings();
