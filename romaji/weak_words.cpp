#include "romaji/weak_words.h"

#include <algorithm>
#include <string>

#include "history/history_db.h"
#include "romaji/kana.h"
#include "romaji/word_table.h"

namespace {

// The first code point of a three-byte UTF-8 form (the kana are), or 0.
char16_t kana_of_form(const std::string& form) {
    if (form.size() != 3) return 0;
    const auto b = [&](size_t i) { return static_cast<uint8_t>(form[i]); };
    if ((b(0) & 0xF0) != 0xE0) return 0;
    return static_cast<char16_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
}

}  // namespace

std::vector<int> weak_course_words(const weakness_book& book, const std::vector<int>& everyday) {
    std::vector<weakness_counts> counts;
    std::vector<double> weights;
    std::vector<char16_t> kana;
    int64_t answers = 0;
    for (const character_weakness& c : book.characters) {
        const char16_t k = kana_of_form(c.character);
        if (k < first_kana_code || k > last_kana_code) continue;
        answers += c.answers;
        kana.push_back(hiragana_of(k));
        counts.push_back(counts_of(c));
        weights.push_back(drill_weight(c));
    }
    if (answers < weak_course_least_answers) return {};
    std::u16string weakest;
    std::vector<double> weight_of_weakest;
    for (int i : weakest_first(counts, weak_course_kana)) {
        weakest += kana[static_cast<size_t>(i)];
        weight_of_weakest.push_back(weights[static_cast<size_t>(i)]);
    }

    // A word scores the mean weight of its kana, the weakest counted by their drill weight and
    // the others as nothing: words made mostly of the weakest kana come first.
    struct scored {
        int word;
        double score;
    };
    std::vector<scored> found;
    for (int w : everyday) {
        const kana_text reading = kana_of_shift_jis(word_table[w].reading);
        double sum = 0;
        for (char16_t k : reading) {
            const size_t at = weakest.find(hiragana_of(k));
            if (at != std::u16string::npos) sum += weight_of_weakest[at];
        }
        if (sum > 0) found.push_back({w, sum / static_cast<double>(reading.size())});
    }
    // The table's order, common words first, among equals.
    std::stable_sort(found.begin(), found.end(), [](const scored& a, const scored& b) { return a.score > b.score; });
    if (found.size() > weak_course_most_words) found.resize(weak_course_most_words);
    std::vector<int> words;
    for (const scored& s : found) words.push_back(s.word);
    return words;
}

weakness_book romaji_weakness() {
    weakness_book book;
    const std::string path = history_path();
    if (path.empty()) return book;
    history_for_each_run(path, [&](const run_record& run) {
        if (run.program == "romaji") add_run_weakness(book, run);
    });
    return book;
}
