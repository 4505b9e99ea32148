// DOS services: the command tail of program replacement and the replacement itself.
//
// Replacement follows DOS: the arguments are joined with single blanks into a command tail that
// begins with one blank and holds at most 125 characters. The started program sees the words of
// that tail as its arguments (a stretch in double quotes keeps its blanks, backslash-quote is a
// quote character), and its argument 0 is its own path as the search found it. The tail is
// screen text (code page 932); natively each word reaches the started program in UTF-8, as the
// shell would have given it, so a file name typed in kana names the file the shell shows.
// The program is found by the program search (program_search.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t command_tail_limit = 125;

// " " + the arguments joined with single blanks; false when that is longer than 125 characters.
bool build_command_tail(const char* const* args, int nargs, std::string* tail);

// The words of a command tail, split by the usual rules.
std::vector<std::string> split_command_tail(const std::string& tail);

// Replaces the running program by name with the arguments. Returns -1 only when the start
// failed (tail too long, program not found, exec refused); a successful start does not return.
int replace_program(const char* name, const char* const* args, int nargs);
