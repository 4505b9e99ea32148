// The history program from its entry to its end: the history read once, then the pages until
// ESC (to the shell) or RETURN (to the menu).
#pragma once

#include <string>

// The program's usage text for the shell.
std::string rireki_usage(int argc, char** argv);

// Answers --import FILE, --csv and --json on the shell, before any screen is opened; returns
// only when the command line asks for none of them.
void answer_shell_words(int argc, char** argv);

[[noreturn]] void rireki_main(int argc, char** argv);
