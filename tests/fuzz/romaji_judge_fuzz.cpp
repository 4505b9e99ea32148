// Any keys against any word, from the word table or made of kana at random (っ and ん in a row,
// small kana alone, the long-vowel mark first): the judge never takes a key that leaves the word
// untypable, a miss changes nothing and counts against the kana the guide stands at, the keys
// taken are always the start of the guide, and the rest of the guide always types the word to its
// end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "romaji/judge.h"
#include "romaji/kana.h"
#include "romaji/word_table.h"

namespace {

constexpr size_t longest_reading = 16;

bool same(const word_judge& a, const word_judge& b) {
    return a.reading == b.reading && a.done == b.done && a.pending == b.pending && a.typed == b.typed;
}

// The rest of the guide, typed on a copy, must bring the word to its end without a miss.
void check_guide_types_the_word(const word_judge& judge, const spelling_choices& choices) {
    const std::string guide = guide_of(judge, choices);
    if (guide.compare(0, judge.typed.size(), judge.typed) != 0) std::abort();
    if (guide.find('?') != std::string::npos) return;
    word_judge trial = judge;
    spelling_choices trial_choices = choices;
    for (size_t i = judge.typed.size(); i < guide.size(); ++i) {
        judgement j = judge_key(&trial, &trial_choices, guide[i]);
        if (j.kind == romaji_key_missed) std::abort();
        if ((j.kind == romaji_word_typed) != (i + 1 == guide.size())) std::abort();
    }
    if (!word_complete(trial)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    std::string reading;
    size_t at;
    if (data[0] & 1) {
        // A reading of random kana codes from ぁ to the long-vowel mark.
        size_t kana = 1 + data[1] % longest_reading;
        for (at = 2; at < size && kana > 0; ++at, --kana) {
            char form[2];
            if (shift_jis_of_kana(static_cast<char16_t>(0x3041 + data[at] % (0x30FC - 0x3041 + 1)), form))
                reading.append(form, 2);
        }
        if (reading.empty()) return 0;
    } else {
        reading = word_table[(data[1] << 8 | data[2]) % word_table_size].reading;
        at = 3;
    }

    word_judge judge;
    spelling_choices choices;
    start_word(&judge, reading.c_str());
    check_guide_types_the_word(judge, choices);
    for (; at < size && !word_complete(judge); ++at) {
        const word_judge before = judge;
        judgement j = judge_key(&judge, &choices, static_cast<char>(data[at]));
        if (j.kind == romaji_key_missed) {
            if (!same(before, judge)) std::abort();
            // Against the kana being typed, or the one after ん typed as "n" alone.
            const bool after_single_n = before.pending == "n" && before.sounds[before.done] == u'ん' &&
                                        j.first_kana == before.done + 1;
            if (j.first_kana != before.done && !after_single_n) std::abort();
            continue;
        }
        if (judge.done < before.done || judge.done > judge.sounds.size()) std::abort();
        if (j.first_kana + j.kana_count != judge.done && j.kana_count != 0) std::abort();
        if (judge.typed.size() != before.typed.size() + 1) std::abort();
        check_guide_types_the_word(judge, choices);
    }
    return 0;
}
