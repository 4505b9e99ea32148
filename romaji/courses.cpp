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

// The plain kana of rows 0 to last.
int plain_row_of(char16_t kana) {
    for (int row = 0; row < kana_row_count; ++row)
        if (holds(kana_rows[row], kana)) return row;
    return -1;
}

bool takes_row(int row, const kana_text& sounds) {
    bool own = false;
    for (char16_t kana : sounds) {
        int r = plain_row_of(kana);
        if (r < 0 || r > row) return false;
        own = own || r == row;
    }
    return own;
}

// Made of plain kana and those of the extra sets, with at least one kana of the first set.
bool takes_with(const kana_text& sounds, const char16_t* required, const char16_t* also_a = u"",
                const char16_t* also_b = u"") {
    bool any = false;
    for (char16_t kana : sounds) {
        bool required_kana = holds(required, kana);
        any = any || required_kana;
        if (!required_kana && plain_row_of(kana) < 0 && !holds(also_a, kana) && !holds(also_b, kana))
            return false;
    }
    return any;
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

bool course_takes(int c, const kana_text& reading, const kana_text& sounds) {
    if (c < 0 || c >= course_count || sounds.empty()) return false;
    switch (kinds[c]) {
        case row_course: return takes_row(c, sounds);
        case voiced_course: return takes_with(sounds, voiced_kana);
        case contracted_course: return takes_with(sounds, contracting_kana, voiced_kana);
        case small_tsu_course: return takes_with(sounds, small_tsu_kana, voiced_kana, contracting_kana);
        case long_vowel_course: {
            for (char16_t kana : sounds)
                if (kana == long_vowel_mark) return true;
            return false;
        }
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

const course_words& words_of_courses() {
    static course_words found;
    if (!found.words.empty()) return found;
    found.words.resize(static_cast<size_t>(course_count));
    kana_text sounds;
    for (int w = 0; w < word_table_size; ++w) {
        kana_text reading = kana_of_shift_jis(word_table[w].reading);
        sounds.clear();
        for (char16_t kana : reading) sounds.push_back(hiragana_of(kana));
        for (int c = 0; c < course_count; ++c)
            if (course_takes(c, reading, sounds)) found.words[static_cast<size_t>(c)].push_back(w);
    }
    return found;
}
