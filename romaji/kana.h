// Kana as the romaji program works with them: one 16-bit Unicode code point a kana, so that the
// spelling table can be written in kana (u"きゃ") whatever encoding narrow literals are stored in,
// and Shift-JIS only where text is shown or written.
#pragma once

#include <cstdint>
#include <string>

using kana_text = std::u16string;

constexpr char16_t long_vowel_mark = u'ー';

// The kana codes a reading can hold, from ぁ to the long-vowel mark.
constexpr char16_t first_kana_code = 0x3041;
constexpr char16_t last_kana_code = long_vowel_mark;
constexpr int kana_code_span = last_kana_code - first_kana_code + 1;

// The kana of a Shift-JIS reading (hiragana, katakana, the long-vowel mark); a character that is
// none of them gives 0 in its place, which no spelling matches.
kana_text kana_of_shift_jis(const char* text);

// The Shift-JIS bytes of one kana, first byte first; false (and nothing written) for any other
// code.
bool shift_jis_of_kana(char16_t kana, char out[2]);

// The hiragana of the same sound for a katakana (ヴ gives ゔ, ヵ ゕ, ヶ ゖ); anything else as it is.
// The spelling table is written in hiragana.
char16_t hiragana_of(char16_t kana);

bool is_katakana(char16_t kana);
