// Messages for the shell, kept while a back end owns the screen and written to standard error
// once it has given the screen back. The screen library says them (platform_say_at_exit); the
// rest is for platform.cpp and the back ends' ends.
//
// The session's statistics failure (platform_note_statistics_failure) travels with them.
//
// A program replacement hands them on to the next program in the environment: the terminal
// stays on its alternate screen across a replacement, so a message written then would be drawn
// over and lost. The program that finally returns to the shell writes them all.
#pragma once

// A message for the shell, one line (a line end at its end is dropped; control characters and
// bytes of no UTF-8 character show as '?', as shown_text has them). While a back end owns the
// screen it is kept, and written to standard error once the back end has closed and the
// terminal is back as the user had it (written before, it would vanish with the screen); a
// program replacement hands it on to the next program, whose end writes it. With no back end
// open it is written at once. The same message is said only once.
void platform_say_at_exit(const char* text);

// A statistics file failed: refused at start-up, or a record that could not be appended whole.
// From then on every ordinary end of the session's programs gives statistics_failure_status,
// so that a script can tell a kept record from a lost one; a program replacement hands it on
// with the messages for the shell, and the program that returns to the shell ends with it.
constexpr int statistics_failure_status = 1;
void platform_note_statistics_failure();

// The status for an ordinary end now: 0, or statistics_failure_status.
int platform_exit_status();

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
