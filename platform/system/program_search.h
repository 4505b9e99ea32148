// The search for a program file by name, as program replacement and the window's display
// program use it. It tries the directory of the running program first, then each directory of
// PATH. It does not try the current directory unless PATH names it: on Linux that would run
// whatever program file lies in the directory the user happens to be in.
#pragma once

#include <string>

// The path of the program file that the search finds for name, or "" when none is found.
// A name holding a '/' is taken as it stands and not searched.
std::string find_program(const char* name);
