// Help for the shell: "--help", "-h" and "--version" anywhere on a program's command line,
// answered on standard output before the program opens its screen.
#pragma once

#include <string>

// The version of the whole system, the same for every program.
extern const char rudatype_version[];

// Status of a program refused its command line, as the shell's tools end on a wrong option.
constexpr int usage_refused_status = 2;

// What a word of the command line asks before the screen opens. The word after "-file" or
// "-time" is that option's value, a file name or a time, and never asks anything: the menu's
// statistics-file prompt hands any typed name on that way, "--help" too.
enum help_word_kind { no_help_word, help_wanted, version_wanted, unknown_long_option };

struct help_word {
    help_word_kind kind;
    int index;  // of the word in argv, when kind is not no_help_word
};

// The long words a program takes for itself ("--csv"), each list ended by null: plain ones, and
// those whose next word is their value ("--import FILE"), which asks nothing either.
struct own_long_words {
    const char* const* plain;
    const char* const* taking_value;
};

// The first word of argv[1..] that asks for the usage or the version, or, when none does, the
// first word that starts with "--" and is neither nor one of own.
help_word find_help_word(int argc, char** argv, const own_long_words& own = {});

// When a word asks for it, writes usage(argc, argv) to standard output ("--help", "-h") or a
// line with the program's name and the version ("--version"), and ends the program with status 0
// (1 when standard output refused the text), without having opened its screen. An unknown word
// that starts with "--" is named on standard error above the usage, and the program ends with
// usage_refused_status. Otherwise it returns and changes nothing. The programs never hand these
// words to each other: the menu's free option prompt refuses every word that starts with "-" but
// -file and -time.
void answer_help_words(int argc, char** argv, const char* program, std::string (*usage)(int argc, char** argv),
                       const own_long_words& own = {});
