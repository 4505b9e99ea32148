// Group codes: the short words a lesson is written in ("lhj", "d1l", "k1", "r1si", ...), each
// naming a set of keys of the PC-9801 JIS keyboard or, after "-101", of the 101-key keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1 once the 101-key layout is in force; the program never switches back.
extern int16_t us_layout;

// Puts the 101-key layout in force for every group code looked up from now on.
void use_101_key_layout();

// The characters every word outside the vocabulary stands for, and what a lesson without any
// characters is drilled with.
extern const char default_characters[];

// The characters of code in newly allocated memory (free with free), in the order of its key
// groups, each byte at most once. "-101" switches the layout (use_101_key_layout) and gives null; any word outside
// the vocabulary gives the default set. Null also when the memory cannot be allocated.
char* group_characters(const char* code);

struct group_code_meaning {
    std::string code;
    std::string meaning;  // what the code drills, in English
};

// Every group code of the vocabulary with what it drills: the rows, kana and kana-table codes,
// then the finger and hand codes, then the whole keyboard.
std::vector<group_code_meaning> group_code_meanings();
