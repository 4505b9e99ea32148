// The planes that the screen services draw on and the back end shows, their damage marks, and the
// painter the services draw with, for the tests and benchmarks that look at the planes or set
// them up by hand. The programs reach them only through screen.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/painter.h"
#include "platform/scripted/scripted_keys.h"

machine_planes& screen_machine();
const damage_marks& screen_damage();
painter& screen_painter();

// For tests and fuzzers: the planes and the painter in their power-on state, driven by the
// scripted keys from now on (scripted_keys.h), as open_screen would have them.
void use_scripted_keys_on_screen(const std::vector<key_press>& keys, int64_t clock = scripted_start_clock);
