// The history keeps its texts in UTF-8; the screen shows code page 932.
#pragma once

#include <string>

// text in code page 932; a character that code page 932 lacks, or bytes that are no UTF-8,
// become "？".
std::string cp932_of_utf8(const std::string& text);

// At most `columns` columns of a code page 932 text, never half a double-byte character.
std::string first_columns(const std::string& text, size_t columns);
