// The judge: the spellings that may follow at the kana being typed, the key that continues one of
// them, and the guide.
//
// At each kana the candidates are every spelling of the table's entries that start there (pairs
// before single kana), ん alone as "n", and っ as the doubled first consonant of what follows.
// A key is taken while some candidate begins with the keys typed; a candidate typed in full is
// complete at once, unless a longer one begins the same way ("n" against "nn"): then it waits for
// the next key, which completes it only when that key begins the next kana.
#include "romaji/judge.h"

#include <vector>

#include "romaji/spelling_table.h"

namespace {

struct candidate {
    size_t kana;            // kana it covers
    std::string spelling;
    kana_text unit;         // whose choice it is: the entry, or the kana after a doubled っ
    std::string unit_spelling;  // the spelling of unit it stands for
    bool single_n;          // ん as "n" alone, allowed only before some consonants
};

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

const std::string* chosen_spelling(const spelling_choices& choices, const kana_text& unit) {
    auto found = choices.typed.find(unit);
    return found == choices.typed.end() ? nullptr : &found->second;
}

void add_candidates(const kana_text& sounds, size_t at, std::vector<candidate>* out) {
    if (at >= sounds.size()) return;
    if (sounds[at] == small_tsu && at + 1 < sounds.size()) {
        std::vector<candidate> next;
        add_candidates(sounds, at + 1, &next);
        for (const candidate& c : next) {
            if (c.single_n || c.spelling.empty()) continue;
            if (doubles_for_small_tsu(c.spelling[0]))
                out->push_back({c.kana + 1, c.spelling[0] + c.spelling, c.unit, c.unit_spelling, false});
            if (starts_with(c.spelling, "ch"))
                out->push_back({c.kana + 1, before_ch + c.spelling, c.unit, c.unit_spelling, false});
        }
    }
    for (size_t length = longest_spelled_kana; length >= 1; --length) {
        if (at + length > sounds.size()) continue;
        const kana_spelling* entry = find_spelling(&sounds[at], length);
        if (!entry) continue;
        kana_text unit = sounds.substr(at, length);
        for (const char* spelling : entry->spellings)
            if (spelling) out->push_back({length, spelling, unit, spelling, false});
    }
    if (sounds[at] == syllabic_n && at + 1 < sounds.size())
        out->push_back({1, single_n, kana_text(1, syllabic_n), single_n, true});
}

struct unit_guide {
    size_t kana;
    std::string spelling;
};

// The spelling the guide shows for the kana at `at`.
unit_guide guide_at(const kana_text& sounds, size_t at, const spelling_choices& choices) {
    const char16_t kana = sounds[at];
    const std::string* chosen = chosen_spelling(choices, kana_text(1, kana));
    if (kana == small_tsu && !chosen && at + 1 < sounds.size()) {
        unit_guide next = guide_at(sounds, at + 1, choices);
        if (!next.spelling.empty() && doubles_for_small_tsu(next.spelling[0]))
            return {next.kana + 1, next.spelling[0] + next.spelling};
    }
    if (kana == syllabic_n && (!chosen || *chosen == single_n)) {
        if (at + 1 < sounds.size()) {
            unit_guide next = guide_at(sounds, at + 1, choices);
            if (!next.spelling.empty() && single_n_may_precede(next.spelling[0])) return {1, single_n};
        }
    }
    for (size_t length = longest_spelled_kana; length >= 1; --length) {
        if (at + length > sounds.size()) continue;
        const kana_spelling* entry = find_spelling(&sounds[at], length);
        if (!entry) continue;
        const std::string* mine = chosen_spelling(choices, sounds.substr(at, length));
        if (mine)
            for (const char* spelling : entry->spellings)
                if (spelling && *mine == spelling) return {length, *mine};
        return {length, entry->spellings[0]};
    }
    // No kana of the table: the word cannot be typed, and the guide says so.
    return {1, "?"};
}

std::string guide_from(const kana_text& sounds, size_t at, const spelling_choices& choices) {
    std::string guide;
    while (at < sounds.size()) {
        unit_guide g = guide_at(sounds, at, choices);
        guide += g.spelling;
        at += g.kana;
    }
    return guide;
}

void learn(spelling_choices* choices, const candidate& c) {
    choices->typed[c.unit] = c.unit_spelling;
    // っ typed by doubling, or a kana spelled with っ's own spelling, says how っ goes next time.
    if (c.spelling != c.unit_spelling) choices->typed.erase(kana_text(1, small_tsu));
}

judgement complete(word_judge* judge, spelling_choices* choices, const candidate& c) {
    learn(choices, c);
    size_t first = judge->done;
    judge->done += c.kana;
    judge->pending.clear();
    return {word_complete(*judge) ? romaji_word_typed : romaji_key_taken, first, c.kana};
}

// Whether some spelling of the kana at `at` lets "n" alone stand for the ん before it.
bool single_n_may_stand_before(const kana_text& sounds, size_t at) {
    std::vector<candidate> next;
    add_candidates(sounds, at, &next);
    for (const candidate& c : next)
        if (!c.spelling.empty() && single_n_may_precede(c.spelling[0])) return true;
    return false;
}

bool single_n_may_stand_before(const word_judge& judge) { return single_n_may_stand_before(judge.sounds, judge.done); }

char small_letter(char key) { return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key; }

}  // namespace

void start_word(word_judge* judge, const char* reading) {
    judge->reading = kana_of_shift_jis(reading);
    judge->sounds.clear();
    for (char16_t kana : judge->reading) judge->sounds.push_back(hiragana_of(kana));
    judge->done = 0;
    judge->pending.clear();
    judge->typed.clear();
}

bool word_complete(const word_judge& judge) { return judge.done >= judge.sounds.size(); }

judgement judge_key(word_judge* judge, spelling_choices* choices, char key) {
    key = small_letter(key);
    if (word_complete(*judge) || key == '\0') return {romaji_key_missed, judge->done, 0};
    std::vector<candidate> candidates;
    add_candidates(judge->sounds, judge->done, &candidates);

    const std::string extended = judge->pending + key;
    const candidate* exact = nullptr;
    bool continues = false, longer = false;
    for (const candidate& c : candidates) {
        if (!starts_with(c.spelling, extended)) continue;
        continues = true;
        if (c.spelling.size() == extended.size() && !c.single_n) {
            if (!exact || c.kana > exact->kana) exact = &c;
        } else {
            longer = true;
        }
    }
    if (continues) {
        judge->typed += key;
        if (exact && !longer) return complete(judge, choices, *exact);
        judge->pending = extended;
        return {romaji_key_taken, judge->done, 0};
    }

    // A spelling typed in full that waited for this key: complete it if the key begins the next kana.
    size_t missed_at = judge->done;
    for (const candidate& c : candidates) {
        if (c.spelling != judge->pending || judge->pending.empty()) continue;
        if (c.single_n && !single_n_may_precede(key)) continue;
        word_judge trial = *judge;
        spelling_choices trial_choices = *choices;
        judgement waited = complete(&trial, &trial_choices, c);
        if (waited.kind == romaji_word_typed) continue;
        judgement next = judge_key(&trial, &trial_choices, key);
        if (next.kind == romaji_key_missed) {
            // Where "n" alone may stand for ん, the guide has gone on to the kana after it, and
            // the key was meant for that kana.
            if (c.single_n && single_n_may_stand_before(trial)) missed_at = next.first_kana;
            continue;
        }
        *judge = trial;
        *choices = trial_choices;
        return {next.kind, waited.first_kana, waited.kana_count + next.kana_count};
    }
    return {romaji_key_missed, missed_at, 0};
}

std::vector<spelling_offer> spellings_here(const word_judge& judge) {
    std::vector<candidate> candidates;
    add_candidates(judge.sounds, judge.done, &candidates);
    std::vector<spelling_offer> offers;
    for (const candidate& c : candidates) {
        // "n" alone is offered only where the judge takes it.
        if (c.single_n && !single_n_may_stand_before(judge.sounds, judge.done + 1)) continue;
        bool known = false;
        for (const spelling_offer& o : offers) known = known || (o.spelling == c.spelling && o.kana == c.kana);
        if (!known) offers.push_back({c.kana, c.spelling});
    }
    return offers;
}

std::string guide_of(const word_judge& judge, const spelling_choices& choices) {
    if (judge.pending.empty()) return judge.typed + guide_from(judge.sounds, judge.done, choices);
    std::vector<candidate> candidates;
    add_candidates(judge.sounds, judge.done, &candidates);
    // The spelling the guide showed before, if the keys so far still fit it, so that the guide
    // does not change under the learner's fingers; else the one that gives the shortest guide
    // for the rest of the word ("tchu", never "tchixyu"), one the learner has typed before
    // when two are as short.
    const unit_guide shown = guide_at(judge.sounds, judge.done, choices);
    const candidate* pick = nullptr;
    std::string pick_guide;
    bool pick_chosen = false;
    for (const candidate& c : candidates) {
        if (!starts_with(c.spelling, judge.pending)) continue;
        const std::string rest = guide_from(judge.sounds, judge.done + c.kana, choices);
        // "n" alone is short, but a guide may take it only where the judge will: before the
        // spelling the guide goes on with ("n" + "xtu" for んっ, never "n" + "yya").
        if (c.single_n && (rest.empty() || !single_n_may_precede(rest[0]))) continue;
        std::string guide = c.spelling.substr(judge.pending.size()) + rest;
        if (c.spelling == shown.spelling && c.kana == shown.kana) {
            pick = &c;
            pick_guide = guide;
            break;
        }
        const std::string* mine = chosen_spelling(choices, c.unit);
        const bool chosen = mine && *mine == c.unit_spelling;
        if (!pick || guide.size() < pick_guide.size() ||
            (guide.size() == pick_guide.size() && chosen && !pick_chosen)) {
            pick = &c;
            pick_guide = guide;
            pick_chosen = chosen;
        }
    }
    if (!pick) return judge.typed + guide_from(judge.sounds, judge.done, choices);
    return judge.typed + pick_guide;
}
