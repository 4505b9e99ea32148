// The machine that the screen services draw on and the back end shows, for the tests and
// benchmarks that look at its planes or set it up by hand. The programs reach it only through
// screen.h.
#pragma once

#include "platform/machine/machine.h"

machine_state& screen_machine();
