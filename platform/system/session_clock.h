// The clock of the back ends whose time is real (window, terminal; headless without
// RUDATYPE_CLOCK): the system clock, moved by an offset when RUDATYPE_CLOCK gave the session a
// start of its own. The offset is taken once, by the program the user started, and handed on
// across program replacement, so the clock runs on from one program to the next as the system
// clock does, without going back or standing still.
#pragma once

#include <cstdint>
#include <optional>

// Every clock reads from 0 to 2^53 seconds, whatever it was set to: a reading plus any span of
// time the programs add to it then stays far inside 64 bits.
constexpr int64_t clock_limit = int64_t{1} << 53;

// RUDATYPE_CLOCK, 0 to clock_limit: the second the session's clock starts at; nothing when
// unset. A bad one ends the program (settings.h).
std::optional<int64_t> clock_setting();

// Starts the clock for this program: the offset handed over by the previous program, else the
// one that puts the clock at RUDATYPE_CLOCK now, else none.
void start_session_clock();

// Hands the offset on to the next program, or takes it back after a failed replacement.
void hand_on_session_clock();
void withdraw_session_clock();

// Whole seconds, 0 to clock_limit.
int64_t session_clock_seconds();

// The milliseconds left until the clock reads t; 0 when it already does.
int64_t session_clock_ms_until(int64_t t);
