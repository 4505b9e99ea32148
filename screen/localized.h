// The programs' texts for the shell (help, usage, messages on standard error) in the reader's
// language, from the platform's message catalogue (platform/text/reader_language.h): the English
// text, ASCII or a u8 literal, is the key, and what comes back is in the locale's encoding.
#pragma once

#include <string>

const char* localized(const char* english);
const char* localized(const char8_t* english);
std::string localized_format(const char* english_format, ...) __attribute__((format(printf, 1, 2)));

// Marks an English text of a table that is localized where it is said (for xgettext).
constexpr const char* localized_mark(const char* english) { return english; }
