// Text that came from outside the program (settings, key scripts, command lines, file names), as
// a message may show it. Messages reach a terminal, where a control byte would move the cursor,
// clear the screen or set the title: every message that echoes such text passes it through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A word quoted in a message (a command, a key name, a setting's value) shows at most this much
// of itself; a file name, which the reader needs whole to find the file, at most the other.
constexpr size_t quoted_word_most = 40;
constexpr size_t shown_name_most = 256;

// The text with each byte a terminal would act on shown as '?': the control bytes (below 0x20,
// and DEL), the C1 controls in their UTF-8 form, and every byte of no whole UTF-8 character.
// Every other character stays as it is.
std::string shown_text(std::string_view text);

// The same, cut at a character boundary to at most most bytes, "…" marking the cut (and counted
// in the bound).
std::string shown_text(std::string_view text, size_t most);

// "WORD" in double quotes, shown and cut to quoted_word_most.
std::string quoted_word(std::string_view word);

// True when text holds no byte that shown_text would have replaced; for tests and fuzzers.
bool is_shown_text(std::string_view text);
