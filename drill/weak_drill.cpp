/*
 * Chooses the characters of a weak drill from the kept runs. weakness_of_history adds the runs of
 * one keyboard layout to a weakness_book, and weak_characters then ranks that keyboard's keys of
 * one kind by the book and weights them. weak_code_kind tells which kind a group code asks for.
 */
#include "drill/weak_drill.h"

#include <cstdlib>

#include "drill/typed_form.h"
#include "history/history_db.h"

namespace {

bool is_kana_byte(uint8_t c) { return c >= 0xA1 && c <= 0xDF; }

}  // namespace

bool weak_code_kind(const std::string& code, weak_kind* kind) {
    if (code == weak_kana_code) {
        *kind = weak_kana;
        return true;
    }
    if (code == weak_letters_code) {
        *kind = weak_letters;
        return true;
    }
    return false;
}

weak_set weak_characters(const weakness_book& book, weak_kind kind, drill_keyboard keyboard) {
    // The candidates are the whole keyboard's keys of the kind.
    char* keys = group_characters("kbrd", keyboard);
    std::string candidates;
    // A null key list reads as empty, which ends in a set with no answers and enough false.
    for (const char* c = keys ? keys : ""; *c; ++c)
        if (is_kana_byte(static_cast<uint8_t>(*c)) == (kind == weak_kana)) candidates += *c;
    std::free(keys);

    weak_set set{false, 0, "", {}};
    // known, figures and counts grow together, so an index that weakest_first gives for counts
    // finds the same character in all three. figures points into the book, which must outlive the
    // loop below.
    std::string known;
    std::vector<const character_weakness*> figures;
    std::vector<weakness_counts> counts;
    for (char c : candidates) {
        const auto at = book.index.find(typed_form(static_cast<uint8_t>(c)));
        if (at == book.index.end()) continue;
        const character_weakness& w = book.characters[static_cast<size_t>(at->second)];
        set.answers += w.answers;
        known += c;
        figures.push_back(&w);
        counts.push_back(counts_of(w));
    }
    set.enough = set.answers >= weak_drill_least_answers;
    // With 49 answers the set goes back with its total but without characters or weights; 50 are
    // enough.
    if (!set.enough) return set;
    for (int i : weakest_first(counts, weak_drill_characters)) {
        set.characters += known[static_cast<size_t>(i)];
        set.weights.push_back(drill_weight(*figures[static_cast<size_t>(i)]));
    }
    return set;
}

bool weakness_of_history(drill_keyboard keyboard, weakness_book* book, std::string* message) {
    const std::string path = history_path();
    if (path.empty()) return true;
    const run_layout layout = keyboard == keyboard_101 ? run_layout::us101 : run_layout::jis;
    const history_outcome outcome = history_for_each_run(path, [&](const run_record& run) {
        if (run.layout == layout) add_run_weakness(*book, run);
    });
    // The book may already hold runs here, since history_for_each_run reports unreadable runs only
    // after visiting the others.
    if (!outcome.ok) *message = outcome.message;
    return outcome.ok;
}
