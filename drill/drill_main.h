// The drill program from its entry to its end: the launch guard, the screen, the options and
// the lesson, the run and its closing screens, and the way back to the menu or to DOS.
#pragma once

// The exit routine: the screen as DOS expects it.
void restore_screen();

// The drill program; it ends the process (exit status 0) or replaces it with the menu program.
[[noreturn]] void drill_main(int argc, char** argv);
