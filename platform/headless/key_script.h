// The key script of the headless back end: one command a line, parsed into key presses, clock
// steps and snapshot requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys/keyboard.h"

// script_kana_lock: "key KANA", which turns the kana lock over; like the PC-98's lock key it
// gives the program no key press of its own.
enum script_command_kind : uint8_t { script_nothing, script_key, script_type, script_wait, script_snap, script_kana_lock };

struct script_command {
    script_command_kind kind;
    std::vector<key_press> keys;        // key: one press; type: one per character
    std::vector<size_t> key_offsets;    // type: where each character starts in text
    std::string text;                   // type: the text; snap: the name
    int64_t seconds;                    // wait
};

// Parses one line (without its line end; a trailing CR is ignored). Blank lines and comments
// give script_nothing. False with the reason in *error when the line is no command.
bool parse_script_line(const std::string& line, script_command* command, std::string* error);

// Longest line a script may hold; longer ones are an error, so a runaway file cannot eat memory.
constexpr size_t script_line_limit = 4096;
