// The drill program's usage text for the shell, and its list of group codes, which the manual
// page shares.
#pragma once

#include <string>
#include <vector>

#include "drill/key_groups.h"

struct group_code_line {
    std::string code;
    std::string meaning;         // in English
    std::string reader_meaning;  // in the reader's language, for the shell
    std::string characters;      // UTF-8; BS, TAB, RETURN and SPACE by name after the others
};

// Every group code with what it drills, its characters those of keyboard.
std::vector<group_code_line> group_code_lines(drill_keyboard keyboard);

// The text of "ruda --help"; "-101" among the words lists the 101-key layout's characters.
std::string drill_usage(int argc, char** argv);
