// The drill program from its entry to its end: the launch guard, the screen, the options and
// the lesson, the run and its closing screens, and the way back to the menu or to DOS.
#pragma once

// The exit routine: the screen as DOS expects it.
void restore_screen();

// Replaces the program with the menu, which opens straight on its lessons, on the page and item
// it was left at and on the layout keyboard_101 (return_to_menu). Should the menu not start, the
// screen is restored, "PROGRAM: cannot start rudo" is said to the shell and the program ends with
// session_exit_status(): the run it came from is over either way.
[[noreturn]] void start_menu(const char* program, bool keyboard_101);

// The drill program; it ends the process (exit status 0, or 1 when a statistics file failed in the
// session) or replaces it with the menu program.
[[noreturn]] void drill_main(int argc, char** argv);
