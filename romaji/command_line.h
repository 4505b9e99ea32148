// The romaji program's command line: nothing, or "-time" and a practice time as the menu hands
// it ("-time 00:10"), read as the drill reads its own. "--help", "-h" and "--version" as the first
// word are answered before the screen opens, as for the other programs (screen/program_help.h).
#pragma once

#include <string>
#include <vector>

#include "romaji/romaji_run.h"

enum romaji_arguments_kind { romaji_arguments_run, romaji_arguments_time_missing, romaji_arguments_time_malformed,
                             romaji_arguments_unknown };

struct romaji_arguments {
    romaji_arguments_kind kind;
    romaji_options options;
    std::string text;  // the word at fault
};

// words[0] is the program; the first fault is reported.
romaji_arguments read_romaji_arguments(const std::vector<std::string>& words);

// The text of "romaji --help".
std::string romaji_usage(int argc, char** argv);

// The options of the program's own command line; a fault is told on the screen as the drill tells
// its own, and ends the program.
romaji_options romaji_options_or_stop(const romaji_arguments& arguments);
