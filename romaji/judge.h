// Judging romaji key by key. A word is typed kana by kana; a key is taken when it continues any
// accepted spelling of the kana that follow, and missed when it continues none (the word stays as
// it was). The guide shows the spelling being typed: once the learner has typed し as "si", the
// guide shows "si" for し from then on.
//
// Nothing here draws or reads a key: the run hands each key to judge_key and shows what comes
// back, so the judge is tested and fuzzed on its own.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "romaji/kana.h"

// The spelling the learner last typed for each kana (in hiragana) or pair of kana; the guide
// shows it. っ typed by doubling the next consonant is kept as no entry for っ.
struct spelling_choices {
    std::map<kana_text, std::string> typed;
};

struct word_judge {
    kana_text reading;    // the kana of the word as shown
    kana_text sounds;     // the same in hiragana, as the spelling table has them
    size_t done;          // kana typed in full
    std::string pending;  // keys typed towards the kana at done
    std::string typed;    // every key taken for the word
};

enum judgement_kind { romaji_key_taken, romaji_key_missed, romaji_word_typed };

struct judgement {
    judgement_kind kind;
    size_t first_kana;  // taken: the first kana this key completed; missed: the kana the miss counts against
    size_t kana_count;  // taken: how many kana this key completed (0 while a spelling is under way)
};

// A new word from its reading in Shift-JIS.
void start_word(word_judge* judge, const char* reading);

bool word_complete(const word_judge& judge);

// One key (an ASCII character; capitals count as small letters). choices learns the spelling of
// every kana the key completes.
judgement judge_key(word_judge* judge, spelling_choices* choices, char key);

// The spellings that may begin at the kana being typed, each with how many kana it covers, in
// the table's order (pairs first); the same spelling only once.
struct spelling_offer {
    size_t kana;
    std::string spelling;
};
std::vector<spelling_offer> spellings_here(const word_judge& judge);

// The whole guide: the keys typed so far, then the rest of the word in the spellings the learner
// has chosen, or the table's first ones.
std::string guide_of(const word_judge& judge, const spelling_choices& choices);
