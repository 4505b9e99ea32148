// The clock of the back ends whose time is real (window, terminal; headless without
// RUDATYPE_CLOCK): the system clock, moved by an offset when RUDATYPE_CLOCK gave the session a
// start of its own. The offset is taken once, by the program the user started, and handed on
// across program replacement, so the clock runs on from one program to the next as the system
// clock does, without going back or standing still.
#pragma once

#include <cstdint>

#include "platform/system/settings.h"

// Starts the clock for this program: the offset handed over by the previous program, else the
// one that puts the clock at the settings' start now, else none.
void start_session_clock(const platform_settings& settings);

// Hands the offset on to the next program, or takes it back after a failed replacement.
void hand_on_session_clock();
void withdraw_session_clock();

// Whole seconds, 0 to clock_limit.
int64_t session_clock_seconds();

// The milliseconds left until the clock reads t; 0 when it already does.
int64_t session_clock_ms_until(int64_t t);
