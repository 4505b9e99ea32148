// Messages for the shell (platform_say_at_exit), kept while a back end owns the screen and
// written to standard error once it has given the screen back. For platform.cpp only.
//
// The session's statistics failure (platform_note_statistics_failure) travels with them.
//
// A program replacement hands them on to the next program in the environment: the terminal
// stays on its alternate screen across a replacement, so a message written then would be drawn
// over and lost. The program that finally returns to the shell writes them all.
#pragma once

// Called once the back end has closed (the terminal is on its main screen again), and when no
// back end was ever opened. Writes every kept message and forgets it.
void write_shell_messages();

// Called by platform_open, before the back end takes the screen: from now on messages are kept,
// beginning with those a previous program handed on.
void hold_shell_messages();

// Around a program replacement: hands the kept messages on, and takes them back when the
// replacement failed (they stay kept for this program's own end).
void hand_on_shell_messages();
void withdraw_handed_shell_messages();
