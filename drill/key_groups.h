// Group codes: the short words a lesson is written in ("lhj", "d1l", "k1", "r1si", ...), each
// naming a set of keys of the PC-9801 JIS keyboard or, after "-101", of the 101-key keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The keyboard whose keys the group codes name: the drill's "-101" chooses the 101-key one for
// every code of its line.
enum drill_keyboard : uint8_t { pc98_keyboard, keyboard_101 };

// The characters every word outside the vocabulary stands for, and what a lesson without any
// characters is drilled with.
extern const char default_characters[];

// The characters of code on keyboard in newly allocated memory (free with free), in the order of
// its key groups, each byte at most once. "-101" names no keys and gives null; any other word
// outside the vocabulary gives the default set. Null also when the memory cannot be allocated.
char* group_characters(const char* code, drill_keyboard keyboard);

// True when code is a word of the vocabulary: a row, kana, finger, hand or whole-keyboard code,
// or one of the weak codes, whose characters come from the history (weak_drill.h).
bool is_group_code(const char* code);

struct group_code_meaning {
    std::string code;
    std::string meaning;         // what the code drills, in English
    std::string reader_meaning;  // the same in the reader's language, for the shell
};

// Every group code of the vocabulary with what it drills: the rows, kana and kana-table codes,
// then the finger and hand codes, then the whole keyboard.
std::vector<group_code_meaning> group_code_meanings();
