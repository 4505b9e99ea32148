// The machine that the screen services draw on and the back end shows, and the painter they draw
// with, for the tests and benchmarks that look at its planes or set it up by hand. The programs
// reach them only through screen.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/painter.h"
#include "platform/scripted/scripted_keys.h"

machine_state& screen_machine();
painter& screen_painter();

// For tests and fuzzers: the machine and the painter in their power-on state, driven by the
// scripted keys from now on (scripted_keys.h), as open_screen would have them.
void use_scripted_keys_on_screen(const std::vector<key_press>& keys, int64_t clock = scripted_start_clock);
