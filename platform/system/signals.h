// The signals that end the program from outside (SIGTERM, SIGHUP, SIGINT) and those of a crash.
//
// An ending signal only sets a flag and wakes the key waits, which read the flag and then end the
// program as closing the window does (platform_end_if_signalled, platform.h): the close routine
// runs (the drill saves its record), then the exit routines (the back end puts the screen back),
// and last the program dies of the signal, so that whoever started it learns why it ended.
// Nothing is written from the signal handler itself.
//
// A crash signal puts the terminal back at once, with async-signal-safe calls only, then takes
// its default course (a core, where the system keeps them).
#pragma once

#include <sys/types.h>

#include <cstddef>

// Installs the handlers. Signals that were ignored when the program started (nohup, a job in
// the background) stay ignored. Called once, before the back end opens.
void catch_signals();

// Readable once an ending signal came: a key wait polls it beside its own input.
int ending_signal_descriptor();

// A read that blocks until the descriptor has bytes or an ending signal comes (-1 with EINTR,
// also when the signal came before the call): a key wait's one system call where a poll of the
// descriptor beside ending_signal_descriptor() would make two.
ssize_t read_until_ending_signal(int descriptor, void* buffer, size_t size);

// True when an ending signal came and the program is on its way out: the flag the waits read.
bool ending_signal_caught();

// Once the flag is seen: notes that the program sets out to end for the signal. True the first
// time, when the close routine is still to run.
bool set_out_for_caught_signal();

// A key wait while the program is already on its way out for the signal: no key is coming. Within
// the close routine the program ends (exit 0: the exit routines run, then it dies of the signal);
// within an exit routine the terminal goes back as after a crash and the program dies at once.
[[noreturn]] void leave_for_caught_signal();

// Puts the terminal back from a crash handler: restore must be async-signal-safe and may be
// called more than once.
void restore_terminal_on_crash(void (*restore)());

// Around program replacement: an ending signal that comes while the next program starts waits,
// held, until that program has its handlers, instead of killing it or being lost.
void hold_ending_signals();
void release_ending_signals();
