// Which words each course takes. The kana-row courses take words made only of the plain kana of
// their row and the rows before it, with at least one kana of their own row, so the first course
// asks only words of あいうえお and each further one adds a row.
#include "romaji/courses.h"

#include "romaji/word_table.h"

namespace {

const char16_t* const kana_rows[] = {
    u"あいうえお", u"かきくけこ", u"さしすせそ", u"たちつてと", u"なにぬねの",
    u"はひふへほ", u"まみむめも", u"やゆよ",     u"らりるれろ", u"わをん",
};
constexpr int kana_row_count = sizeof kana_rows / sizeof kana_rows[0];

const char16_t voiced_kana[] = u"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ";
const char16_t contracting_kana[] = u"ゃゅょ";
const char16_t small_tsu_kana[] = u"っ";

enum course_kind { row_course, voiced_course, contracted_course, small_tsu_course, long_vowel_course,
                   katakana_course, everyday_course };

// The courses in screen order: the kana rows first, one course each.
const course_kind kinds[] = {row_course, row_course, row_course, row_course, row_course, row_course,
                             row_course, row_course, row_course, row_course, voiced_course,
                             contracted_course, small_tsu_course, long_vowel_course, katakana_course,
                             everyday_course};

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
    for (char16_t k = first_kana_code; k <= last_kana_code; ++k) {
        int8_t c = other_kana;
        for (int row = 0; row < kana_row_count; ++row)
            if (holds(kana_rows[row], k)) c = static_cast<int8_t>(row);
        if (holds(voiced_kana, k)) c = voiced_class;
        if (holds(contracting_kana, k)) c = contracting_class;
        if (holds(small_tsu_kana, k)) c = small_tsu_class;
        if (k == long_vowel_mark) c = long_vowel_class;
        classes.of[k - first_kana_code] = c;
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

}  // namespace

const course courses[] = {
    {"あ行", "あいうえお"},     {"か行", "かきくけこ"},     {"さ行", "さしすせそ"},
    {"た行", "たちつてと"},     {"な行", "なにぬねの"},     {"は行", "はひふへほ"},
    {"ま行", "まみむめも"},     {"や行", "やゆよ"},         {"ら行", "らりるれろ"},
    {"わ行", "わをん"},         {"濁音・半濁音", "がざだばぱ"}, {"拗音", "ゃゅょ"},
    {"促音", "っ"},             {"長音", "ー"},             {"カタカナ語", "アイウエオ"},
    {"日常の言葉", "漢字かな"},
};
const int course_count = sizeof courses / sizeof courses[0];
static_assert(sizeof kinds / sizeof kinds[0] == sizeof courses / sizeof courses[0]);

namespace {

bool takes(int c, const word_makeup& m, const kana_text& reading) {
    switch (kinds[c]) {
        case row_course: return takes_row(c, m);
        case voiced_course: return m.voiced && !m.contracted && !m.small_tsu && !m.long_vowel && !m.other;
        case contracted_course: return m.contracted && !m.small_tsu && !m.long_vowel && !m.other;
        case small_tsu_course: return m.small_tsu && !m.long_vowel && !m.other;
        case long_vowel_course: return m.long_vowel;
        case katakana_course: {
            bool any = false;
            for (char16_t kana : reading) {
                if (!is_katakana(kana) && kana != long_vowel_mark) return false;
                any = any || is_katakana(kana);
            }
            return any;
        }
        case everyday_course: return true;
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
