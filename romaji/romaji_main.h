// The romaji program from its entry to its end: the screen, the command line, the course screen,
// the run and its closing screens, the record, and the way back to the menu or to the shell.
#pragma once

// The program; it ends the process (exit status 0, or 1 when a statistics file failed in the
// session) or replaces it with the menu program.
[[noreturn]] void romaji_main(int argc, char** argv);
