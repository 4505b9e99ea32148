// Every spelling in romaji that the program accepts for a kana or a pair of kana: Hepburn, Kunrei
// and Nihon-shiki, and what the common input methods take besides (small kana by x or l, the
// foreign sounds). The table is written in hiragana; katakana are looked up as the hiragana of
// the same sound. Two kana have rules on top of their entries, written here beside the table:
// ん and っ.
#pragma once

#include <cstddef>

constexpr int most_spellings = 5;

struct kana_spelling {
    const char16_t* kana;                  // one or two hiragana
    const char* spellings[most_spellings]; // the guide's first; null after the last
};

extern const kana_spelling spelling_table[];
extern const int spelling_table_size;

// The entry of the hiragana kana[0 .. length - 1], or null.
const kana_spelling* find_spelling(const char16_t* kana, size_t length);

// The longest kana of an entry.
constexpr size_t longest_spelled_kana = 2;

constexpr char16_t syllabic_n = u'ん';
constexpr char16_t small_tsu = u'っ';

// ん is also "n" alone, when the spelling of the next kana starts with a consonant other than n
// and y: "kanji", but "shinnyou" or "shin'you" for しんよう ("shinyou" is しにょう), and never at
// the end of a word.
constexpr char single_n[] = "n";
bool single_n_may_precede(char first_letter);

// っ is also the first consonant of the next kana's spelling doubled ("kka", "tti", "cchi"), and
// t before "ch" ("tchi"); not before a vowel or n, which take っ's own spellings.
bool doubles_for_small_tsu(char first_letter);
constexpr char before_ch = 't';
