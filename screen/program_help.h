// Help for the shell: "--help", "-h" and "--version" as the first word of a program's command
// line, answered on standard output before the program opens its screen.
#pragma once

#include <string>

// The version of the whole system, the same for every program.
extern const char rudatype_version[];

// When word 1 is "--help" or "-h", writes usage(argc, argv) to standard output; when it is
// "--version", a line with the program's name and the version. Either way the program then ends
// with status 0 (1 when standard output refused the text), without having opened its screen.
// Otherwise it returns and changes nothing. The programs never hand these words to each other:
// the menu's free option prompt refuses every word that starts with "-" but -file and -time.
void answer_help_words(int argc, char** argv, const char* program, std::string (*usage)(int argc, char** argv));
