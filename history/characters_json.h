// A run's characters as the history database keeps them: one JSON array per run, so that a run
// is one row (an import of a large statistics file stays as fast as reading it) and SQLite's
// json_each still reaches every character:
//   [["カ",12,10,8300,[["キ",2]]],["■",3,0,0,[]]]
// each entry the character (its display form), asked, right, right_ms and the typed-instead
// pairs, most often first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/run.h"

std::string characters_json(const std::vector<character_result>& characters);

// False, with *characters cleared, when the text is not such an array.
bool characters_of_json(std::string_view text, std::vector<character_result>* characters);

// text as a JSON string, quotes included.
void append_json_string(std::string* out, std::string_view text);
