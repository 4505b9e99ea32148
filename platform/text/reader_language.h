// What the programs say on the shell (help, usage lines, messages on standard error) in the
// reader's language: the message catalogue of the locale (LC_ALL, LC_MESSAGES, LANG, or
// LANGUAGE), in the locale's encoding. The catalogues lie in share/locale beside the programs'
// own folder, as in the build tree and in an installation alike; without one, or in the page,
// the English text is said as written.
//
// The English texts are ASCII, or UTF-8 when given as u8 literals, so that they are the same
// bytes whatever encoding the rest of the program's literals are compiled to. They are the keys
// of po/ja.po, which xgettext finds by these functions' names (the programs reach them through
// screen/localized.h).
#pragma once

#include <string>

#include <cstdarg>

const char* platform_localized(const char* english);

// Marks an English text that is localized later, where it is said (for xgettext).
constexpr const char* platform_localized_mark(const char* english) { return english; }

// printf-style formatting of a localized format, for messages made of parts.
std::string platform_localized_format(const char* english_format, ...) __attribute__((format(printf, 1, 2)));
std::string platform_localized_vformat(const char* english_format, va_list arguments);
