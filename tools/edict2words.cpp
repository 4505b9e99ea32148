// Extracts the romaji program's word table from Debian's edict dictionary at build time:
//
//     edict2words EDICT OUT.cpp
//
// EDICT is the EUC-JP dictionary file of the edict package, one entry a line:
//
//     HEADWORD [READING] /(pos) gloss/gloss/.../(P)/     or     KANA /gloss/.../(P)/
//
// Only the common words, marked (P), are taken, and only those the program can show and type:
// a headword of JIS X 0208 characters that the 16-dot font has, a reading of kana alone (the
// two kana syllabaries and the long-vowel mark), and an English gloss of printable ASCII that
// the screen shows as written. Each word keeps its headword, its reading and one gloss, the
// first short enough of its first sense. Text is stored as Shift-JIS, the encoding of
// everything the program shows.
//
// The words are chosen for a learner, with care:
// - no entry the dictionary tags vulgar, derogatory, sensitive or X-rated, and none of the
//   reviewed list tools/word_blocklist.txt (words whose every use is offensive, untagged);
// - no reading the dictionary marks irregular (ateji, gikun, irregular or out-dated kana,
//   kanji or okurigana): a learner types the reading as it is spelt;
// - a word usually written in kana, tagged (uk) in its first sense, is shown in kana;
// - no headword with full-width Latin letters or digits, which are not Japanese writing;
// - one word per reading: where several headwords share a reading, the common one with the most
//   senses is kept (the main entry; its variants repeat a few of them), else the first.
// The common words made of the first kana row alone are too few for a course, so the words of
// that row are taken from the rest of the dictionary as well, after the common ones.
//
// The dictionary is the property of the Electronic Dictionary Research and Development Group
// and is used under its licence (Creative Commons Attribution-ShareAlike 3.0); the program
// names it on its course screen and the README does too.
//
// The output is written to OUT.cpp.tmp and renamed into place only when complete.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/font_data.h"
#include "generated_file.h"
#include "romaji/word_table.h"

namespace {

struct word {
    std::string headword, reading, gloss;  // Shift-JIS, Shift-JIS, ASCII
    bool common;                           // marked (P)
    int senses;
};

// Tags of entries that are not taken, as the dictionary writes them.
const char* const refused_tags[] = {"(vulg)", "(X)", "(derog)", "(sens)", "(ateji)", "(gikun)",
                                    "(ik)", "(iK)", "(io)", "(oK)", "(ok)"};
const char usually_kana_tag[] = "(uk)";

// The first kana row, in Shift-JIS: あいうえお.
const char first_row[] = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8";

// JIS X 0208 row 3 holds the full-width digits and Latin letters.
constexpr int full_width_latin_row = 3;

// A JIS X 0208 character as EUC-JP gives it: both bytes 0xA1-0xFE.
bool is_euc_pair(uint8_t first, uint8_t second) {
    return first >= 0xA1 && first <= 0xFE && second >= 0xA1 && second <= 0xFE;
}

// JIS X 0208 row and cell (1-94 each) in Shift-JIS.
void append_shift_jis(int row, int cell, std::string* out) {
    int j1 = row + 0x20, j2 = cell + 0x20;
    int s1 = (j1 + 1) / 2 + 0x70;
    if (s1 >= 0xA0) s1 += 0x40;
    int s2 = (j1 & 1) ? j2 + (j2 >= 0x60 ? 0x20 : 0x1F) : j2 + 0x7E;
    out->push_back(static_cast<char>(s1));
    out->push_back(static_cast<char>(s2));
}

bool font_has(int row, int cell) {
    int index = (row - 1) * jis_cells + (cell - 1);
    return (font_full_width_present[index / 8] >> (index % 8)) & 1;
}

// Hiragana (row 4), katakana (row 5) and the long-vowel mark (row 1, cell 28).
bool is_kana(int row, int cell) {
    return (row == 4 && cell <= 83) || (row == 5 && cell <= 86) || (row == 1 && cell == 28);
}

// EUC-JP text of JIS X 0208 characters that the font shows (kana only, when kana_only) in
// Shift-JIS; false for anything else (ASCII, half-width kana, JIS X 0212).
bool convert(const std::string& euc, bool kana_only, std::string* sjis) {
    sjis->clear();
    if (euc.empty() || euc.size() % 2 != 0) return false;
    for (size_t i = 0; i < euc.size(); i += 2) {
        uint8_t first = static_cast<uint8_t>(euc[i]), second = static_cast<uint8_t>(euc[i + 1]);
        if (!is_euc_pair(first, second)) return false;
        int row = first - 0xA0, cell = second - 0xA0;
        if (kana_only && !is_kana(row, cell)) return false;
        if (row == full_width_latin_row) return false;
        if (!font_has(row, cell)) return false;
        append_shift_jis(row, cell, sjis);
    }
    return true;
}

// A leading tag of a gloss: "(n)", "(adj-na)", "(n,vs)", "(uk)", "(1)", "{comp}". A parenthesis
// that holds anything but lower-case letters, digits, commas and hyphens, such as
// "(someone's) house", is part of the gloss.
bool is_tag_text(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ',' || c == '-')) return false;
    return true;
}

// A note of the word's source language, "(fre:)" or "(eng: coffee, dut: koffie)": it says nothing
// to a learner of Japanese.
bool is_language_note(const std::string& text) {
    return text.size() >= 4 && text[0] >= 'a' && text[0] <= 'z' && text[1] >= 'a' && text[1] <= 'z' &&
           text[2] >= 'a' && text[2] <= 'z' && text[3] == ':';
}

void remove_language_notes(std::string* gloss) {
    for (size_t open = gloss->find('('); open != std::string::npos; open = gloss->find('(', open)) {
        size_t close = gloss->find(')', open);
        if (close == std::string::npos) break;
        if (!is_language_note(gloss->substr(open + 1, close - open - 1))) {
            open = close;
            continue;
        }
        size_t from = open, to = close + 1;
        if (from > 0 && (*gloss)[from - 1] == ' ') --from;
        else if (to < gloss->size() && (*gloss)[to] == ' ') ++to;
        gloss->erase(from, to - from);
        open = from;
    }
}

bool is_sense_number(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Printable ASCII that the screen shows as written: the 16-dot font draws the backslash as the
// yen sign and the tilde as the overline.
bool shows_as_written(const std::string& text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7E || c == '\\' || c == '~') return false;
    return true;
}

// The first gloss of the first sense that fits, or "" when none does.
std::string first_gloss(const std::string& glosses) {
    size_t at = 0;
    bool first_field = true;
    while (at < glosses.size()) {
        size_t end = glosses.find('/', at);
        if (end == std::string::npos) end = glosses.size();
        std::string field = glosses.substr(at, end - at);
        at = end + 1;
        // Strip the leading tags; a sense number above 1 starts the second sense.
        for (;;) {
            while (!field.empty() && field[0] == ' ') field.erase(0, 1);
            if (field.empty() || (field[0] != '(' && field[0] != '{')) break;
            size_t close = field.find(field[0] == '(' ? ')' : '}');
            if (close == std::string::npos) break;
            std::string tag = field.substr(1, close - 1);
            if (field[0] == '(' && !is_tag_text(tag)) break;
            if (is_sense_number(tag) && tag != "1" && !first_field) return "";
            field.erase(0, close + 1);
        }
        first_field = false;
        remove_language_notes(&field);
        while (!field.empty() && field.back() == ' ') field.pop_back();
        if (field.empty() || field == "P") continue;
        if (field.size() <= word_gloss_limit && shows_as_written(field)) return field;
    }
    return "";
}

bool holds_tag(const std::string& text, const char* tag) { return text.find(tag) != std::string::npos; }

// The glosses of the first sense: up to the mark "(2)" of the second, or all of them.
std::string first_sense(const std::string& glosses) {
    size_t second = glosses.find("(2)");
    return second == std::string::npos ? glosses : glosses.substr(0, second);
}

int sense_count(const std::string& glosses) {
    int senses = 1;
    char mark[16];
    for (;;) {
        std::snprintf(mark, sizeof mark, "(%d)", senses + 1);
        if (!holds_tag(glosses, mark)) return senses;
        ++senses;
    }
}

// The words of the reviewed list, in EUC-JP as the dictionary writes them.
using word_set = std::set<std::string>;

// One dictionary line; false when the word is not taken.
bool read_entry(std::string line, const word_set& refused_words, word* out) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const std::string common_mark = "/(P)/";
    out->common = line.size() >= common_mark.size() &&
                  line.compare(line.size() - common_mark.size(), common_mark.size(), common_mark) == 0;
    if (!line.empty() && line.back() == '/') line.pop_back();
    size_t blank = line.find(' ');
    if (blank == std::string::npos) return false;
    std::string headword = line.substr(0, blank), reading = headword;
    size_t rest = blank + 1;
    if (rest < line.size() && line[rest] == '[') {
        size_t close = line.find("] ", rest);
        if (close == std::string::npos) return false;
        reading = line.substr(rest + 1, close - rest - 1);
        rest = close + 2;
    }
    if (rest >= line.size() || line[rest] != '/') return false;
    std::string glosses = line.substr(rest + 1);

    for (const char* tag : refused_tags)
        if (holds_tag(glosses, tag)) return false;
    if (refused_words.count(headword) || refused_words.count(reading)) return false;
    if (holds_tag(first_sense(glosses), usually_kana_tag)) headword = reading;

    if (!convert(headword, false, &out->headword) || !convert(reading, true, &out->reading)) return false;
    if (out->headword.size() > word_headword_limit || out->reading.size() > word_reading_limit) return false;
    out->senses = sense_count(glosses);
    out->gloss = first_gloss(glosses);
    return !out->gloss.empty();
}

// Read with the kana of the first row alone.
bool first_row_word(const word& w) {
    const std::string row = first_row;
    for (size_t i = 0; i < w.reading.size(); i += 2) {
        bool found = false;
        for (size_t k = 0; k < row.size(); k += 2) found = found || w.reading.compare(i, 2, row, k, 2) == 0;
        if (!found) return false;
    }
    return !w.reading.empty();
}

// Whether candidate should stand for its reading instead of kept.
bool better_than(const word& candidate, const word& kept) {
    if (candidate.common != kept.common) return candidate.common;
    return candidate.senses > kept.senses;
}

// The reviewed list: UTF-8 lines, turned into EUC-JP to be compared with the dictionary's words.
bool read_refused_words(const char* path, word_set* words) {
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "edict2words: cannot read the word list %s: %s\n", path, std::strerror(errno));
        return false;
    }
    iconv_t to_euc = iconv_open("EUC-JP", "UTF-8");
    if (to_euc == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "edict2words: iconv cannot convert UTF-8 to EUC-JP\n");
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[512];
    int line_number = 0;
    while (ok && std::fgets(buffer, sizeof buffer, in)) {
        ++line_number;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        char euc[512];
        char* from = line.data();
        size_t from_left = line.size(), to_left = sizeof euc;
        char* to = euc;
        if (iconv(to_euc, &from, &from_left, &to, &to_left) == static_cast<size_t>(-1)) {
            std::fprintf(stderr, "edict2words: %s:%d: not a word of JIS X 0208 in UTF-8\n", path, line_number);
            ok = false;
        } else {
            words->insert(std::string(euc, static_cast<size_t>(to - euc)));
        }
    }
    ok = ok && !std::ferror(in);
    iconv_close(to_euc);
    std::fclose(in);
    return ok;
}

// Every byte outside printable ASCII, and the characters that mean something in a literal, as
// three-digit octal escapes, which never run on into the next character.
void write_literal(FILE* out, const std::string& text) {
    std::fputc('"', out);
    for (char c : text) {
        uint8_t b = static_cast<uint8_t>(c);
        if (b < 0x20 || b > 0x7E || c == '"' || c == '\\' || c == '?')
            std::fprintf(out, "\\%03o", b);
        else
            std::fputc(c, out);
    }
    std::fputs("\\0\"", out);
}

void write_source(FILE* out, const std::vector<word>& words) {
    std::fputs("// Generated by tools/edict2words from Debian's edict package: the EDICT dictionary of the\n"
               "// Electronic Dictionary Research and Development Group, under the Creative Commons\n"
               "// Attribution-ShareAlike 3.0 licence. Do not edit.\n"
               "#include \"romaji/word_table.h\"\n\n"
               "namespace {\n\nconst char text[] =\n",
               out);
    std::vector<uint32_t> offsets;
    uint32_t offset = 0;
    for (const word& w : words) {
        for (const std::string* part : {&w.headword, &w.reading, &w.gloss}) {
            offsets.push_back(offset);
            offset += static_cast<uint32_t>(part->size() + 1);
            write_literal(out, *part);
        }
        std::fputs("\n", out);
    }
    std::fputs(";\n\n}  // namespace\n\nconst word_entry word_table[] = {\n", out);
    for (size_t i = 0; i < offsets.size(); i += 3)
        std::fprintf(out, "{text + %u, text + %u, text + %u},\n", offsets[i], offsets[i + 1], offsets[i + 2]);
    std::fprintf(out, "};\n\nconst int word_table_size = %zu;\n", words.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: edict2words EDICT WORD_BLOCKLIST OUT.cpp\n");
        return 2;
    }
    word_set refused_words;
    if (!read_refused_words(argv[2], &refused_words)) return 1;
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "edict2words: cannot read the dictionary %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    // One word per reading, in the order the readings first come; the common words first, then
    // the first row's others.
    std::vector<word> words;
    std::map<std::string, size_t> by_reading;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, in)) {
        line += buffer;
        if (line.back() != '\n' && !std::feof(in)) continue;
        word w;
        if (read_entry(line, refused_words, &w)) {
            auto [at, fresh] = by_reading.try_emplace(w.reading, words.size());
            if (fresh) words.push_back(w);
            else if (better_than(w, words[at->second])) words[at->second] = w;
        }
        line.clear();
    }
    const bool read_whole = !std::ferror(in);
    std::fclose(in);
    if (!read_whole) {
        std::fprintf(stderr, "edict2words: cannot read the dictionary %s\n", argv[1]);
        return 1;
    }
    std::vector<word> taken;
    for (bool common : {true, false})
        for (const word& w : words)
            if (w.common == common && (common || first_row_word(w))) taken.push_back(w);
    if (taken.empty()) {
        std::fprintf(stderr, "edict2words: %s holds no common word that can be shown\n", argv[1]);
        return 1;
    }

    return write_generated_file("edict2words", argv[3], [&](FILE* out) { write_source(out, taken); }) ? 0 : 1;
}
