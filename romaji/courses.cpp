// Which words each course takes. The kana-row courses take words made only of the plain kana of
// their row and the rows before it, with at least one kana of their own row, so the first course
// asks only words of あいうえお and each further one adds a row.
#include "romaji/courses.h"

#include "romaji/word_table.h"

constexpr course courses[] = {
    {"あ行", "あいうえお", kana_row_rule},   {"か行", "かきくけこ", kana_row_rule},
    {"さ行", "さしすせそ", kana_row_rule},   {"た行", "たちつてと", kana_row_rule},
    {"な行", "なにぬねの", kana_row_rule},   {"は行", "はひふへほ", kana_row_rule},
    {"ま行", "まみむめも", kana_row_rule},   {"や行", "やゆよ", kana_row_rule},
    {"ら行", "らりるれろ", kana_row_rule},   {"わ行", "わをん", kana_row_rule},
    {"濁音・半濁音", "がざだばぱ", voiced_rule}, {"拗音", "ゃゅょ", contracted_rule},
    {"促音", "っ", small_tsu_rule},          {"長音", "ー", long_vowel_rule},
    {"カタカナ語", "アイウエオ", katakana_rule}, {"日常の言葉", "漢字かな", everyday_rule},
    {"苦手", "履歴から", weak_rule},
};
const int course_count = sizeof courses / sizeof courses[0];
const int dictionary_course_count = course_count - 1;
const int weak_course = course_count - 1;

namespace {

// The kana-row courses are numbered from 0 in table order: a word of row r's course is made of
// the kana of rows 0 to r.
constexpr int row_of_course(int c) {
    int row = 0;
    for (int k = 0; k < c; ++k)
        if (courses[k].rule == kana_row_rule) ++row;
    return row;
}
constexpr int kana_row_count = row_of_course(sizeof courses / sizeof courses[0]);
static_assert(kana_row_count <= 32, "a word's rows are bits of one unsigned");

const char16_t voiced_kana[] = u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";
const char16_t contracting_kana[] = u"ゃゅょ";
const char16_t small_tsu_kana[] = u"っ";

bool holds(const char16_t* set, char16_t kana) {
    for (const char16_t* k = set; *k; ++k)
        if (*k == kana) return true;
    return false;
}

// What a word is made of, found kana by kana with one table lookup each, so that the whole word
// table is sorted into courses in a fraction of the start-up.
struct word_makeup {
    unsigned rows;      // bit r: a plain kana of row r
    bool voiced, contracted, small_tsu, long_vowel, other;
};

enum kana_class : int8_t { other_kana = -1, voiced_class = kana_row_count, contracting_class, small_tsu_class,
                           long_vowel_class };

struct kana_classes {
    int8_t of[kana_code_span];
};

kana_classes make_kana_classes() {
    kana_classes classes;
    for (int8_t& c : classes.of) c = other_kana;
    // Each row's kana are written once, in its course.
    for (int c = 0; c < course_count; ++c) {
        if (courses[c].rule != kana_row_rule) continue;
        for (char16_t k : kana_of_shift_jis(courses[c].kana))
            if (k >= first_kana_code && k <= last_kana_code)
                classes.of[k - first_kana_code] = static_cast<int8_t>(row_of_course(c));
    }
    for (char16_t k = first_kana_code; k <= last_kana_code; ++k) {
        int8_t& c = classes.of[k - first_kana_code];
        if (holds(voiced_kana, k)) c = voiced_class;
        if (holds(contracting_kana, k)) c = contracting_class;
        if (holds(small_tsu_kana, k)) c = small_tsu_class;
        if (k == long_vowel_mark) c = long_vowel_class;
    }
    return classes;
}

word_makeup makeup_of(const kana_text& sounds) {
    static const kana_classes classes = make_kana_classes();
    word_makeup m{};
    for (char16_t kana : sounds) {
        int c = kana >= first_kana_code && kana <= last_kana_code ? classes.of[kana - first_kana_code]
                                                                  : static_cast<int>(other_kana);
        if (c >= 0 && c < kana_row_count) m.rows |= 1u << c;
        else if (c == voiced_class) m.voiced = true;
        else if (c == contracting_class) m.contracted = true;
        else if (c == small_tsu_class) m.small_tsu = true;
        else if (c == long_vowel_class) m.long_vowel = true;
        else m.other = true;
    }
    return m;
}

// Made of the plain kana of rows 0 to row, with one of row itself.
bool takes_row(int row, const word_makeup& m) {
    return !m.voiced && !m.contracted && !m.small_tsu && !m.long_vowel && !m.other && (m.rows >> row) == 1u;
}

bool takes(int c, const word_makeup& m, const kana_text& reading) {
    switch (courses[c].rule) {
        case kana_row_rule: return takes_row(row_of_course(c), m);
        case voiced_rule: return m.voiced && !m.contracted && !m.small_tsu && !m.long_vowel && !m.other;
        case contracted_rule: return m.contracted && !m.small_tsu && !m.long_vowel && !m.other;
        case small_tsu_rule: return m.small_tsu && !m.long_vowel && !m.other;
        case long_vowel_rule: return m.long_vowel;
        case katakana_rule: {
            bool any = false;
            for (char16_t kana : reading) {
                if (!is_katakana(kana) && kana != long_vowel_mark) return false;
                any = any || is_katakana(kana);
            }
            return any;
        }
        case everyday_rule: return true;
        case weak_rule: return false;
    }
    return false;
}

}  // namespace

bool course_takes(int c, const kana_text& reading, const kana_text& sounds) {
    if (c < 0 || c >= course_count || sounds.empty()) return false;
    return takes(c, makeup_of(sounds), reading);
}

const course_words& words_of_courses() {
    static const course_words found = find_course_words();
    return found;
}

course_words find_course_words() {
    course_words found;
    found.words.resize(static_cast<size_t>(course_count));
    kana_text sounds;
    for (int w = 0; w < word_table_size; ++w) {
        kana_text reading = kana_of_shift_jis(word_table[w].reading);
        sounds.clear();
        for (char16_t kana : reading) sounds.push_back(hiragana_of(kana));
        if (sounds.empty()) continue;
        const word_makeup m = makeup_of(sounds);
        for (int c = 0; c < course_count; ++c)
            if (takes(c, m, reading)) found.words[static_cast<size_t>(c)].push_back(w);
    }
    return found;
}
