// A made-up history that is the same at every run: the README's pictures are made from a small
// one, the benchmark times the pages over a large one. Runs come a day or two apart (a few on
// some days), kana lessons and letter lessons by turns, each character with a weakness of its
// own so that the weak-key pages have something to show.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "history/run.h"

namespace synthetic {

// splitmix64: small, fast, and the same everywhere.
struct random_numbers {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

inline std::string utf8_of(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

inline std::string utf8_of_text(const char32_t* text) {
    std::string out;
    for (; *text; ++text) out += utf8_of(*text);
    return out;
}

// The display forms the lessons drill: katakana of the kana keys, and full-width letters.
inline std::vector<std::string> kana_forms() {
    const char32_t kana[] = U"ヌフアウエオヤユヨワホヘタテイスカンナニラセチトシハキクマノリレミモネルメロツサソヒコムー";
    std::vector<std::string> forms;
    for (const char32_t* c = kana; *c; ++c) forms.push_back(utf8_of(*c));
    return forms;
}

inline std::vector<std::string> letter_forms() {
    std::vector<std::string> forms;
    for (uint32_t c = 0xFF41; c <= 0xFF5A; ++c) forms.push_back(utf8_of(c));  // ａ to ｚ
    forms.push_back(utf8_of(0x25A0));  // ■, the space
    forms.push_back(utf8_of(0x203B));  // ※, RETURN
    return forms;
}

// How often a character is typed wrong, per thousand: every seventh is weak, some are sure.
inline int wrong_per_thousand(size_t index) { return index % 7 == 3 ? 180 : index % 5 == 1 ? 80 : 25; }

// count runs in order of time, the last an hour before end_utc; seed picks the history.
inline std::vector<run_record> make_runs(int count, int64_t end_utc, uint64_t seed) {
    random_numbers random{seed};
    const std::vector<std::string> kana = kana_forms(), letters = letter_forms();
    std::vector<run_record> runs;
    runs.reserve(static_cast<size_t>(count));
    // Walk back from the end: runs a few hours apart on a day, days now and then skipped.
    int64_t at = end_utc - 3600;
    std::vector<int64_t> starts;
    for (int i = 0; i < count; ++i) {
        starts.push_back(at);
        const int gap = random.below(10);
        at -= gap < 6 ? 3 * 3600 + random.below(3600) : gap < 9 ? 86400 : 2 * 86400 + 7200;
    }
    for (int i = count - 1; i >= 0; --i) {
        run_record run{};
        char id[40];
        std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(seed),
                      static_cast<unsigned long long>(i));
        run.id = id;
        run.started_utc = starts[static_cast<size_t>(i)];
        run.utc_offset_minutes = 0;
        const bool kana_run = i % 2 == 0;
        run.program = kana_run && i % 6 == 0 ? "romaji" : "ruda";
        run.lesson = kana_run ? (run.program == "romaji" ? utf8_of_text(U"あ行からな行") : "lhj + rhj") : "d1l d1r d2l d2r";
        run.layout = run_layout::jis;
        const std::vector<std::string>& pool = kana_run ? kana : letters;
        // The learner gets a little faster and surer over the runs.
        const int progress = (count - i) * 100 / (count > 0 ? count : 1);
        run.seconds = 120 + random.below(300);
        int64_t keys = 0;
        const size_t first = static_cast<size_t>(random.below(static_cast<int>(pool.size()) / 2));
        const size_t in_run = pool.size() / 2 + static_cast<size_t>(random.below(static_cast<int>(pool.size()) / 2));
        for (size_t k = 0; k < in_run && first + k < pool.size(); ++k) {
            const size_t index = first + k;
            character_result c{};
            c.character = pool[index];
            c.asked = 4 + random.below(12);
            int wrong = 0;
            for (int q = 0; q < c.asked; ++q)
                if (random.below(1000) < wrong_per_thousand(index) * (150 - progress / 2) / 150) ++wrong;
            c.right = c.asked - wrong;
            c.right_ms = static_cast<int64_t>(c.right) * (700 + random.below(500) + (index % 7 == 3 ? 600 : 0) - progress * 2);
            if (wrong > 0) {
                c.instead.push_back({pool[(index + 1) % pool.size()], (wrong + 1) / 2});
                if (wrong > 1) c.instead.push_back({pool[(index + pool.size() - 1) % pool.size()], wrong / 2});
            }
            keys += c.asked + wrong;
            run.characters.push_back(c);
        }
        run.keys = keys;
        runs.push_back(run);
    }
    return runs;
}

}  // namespace synthetic
