/*
 * Builds the help text that the drill prints in a shell, ending in a table of the group codes and
 * the characters each one drills. The characters arrive as one-byte codes, are turned into UTF-8
 * for the chosen keyboard, and are then laid out by terminal columns, since bytes and columns
 * differ for kana and kanji. group_code_lines makes the rows as plain data, and the layout is a
 * separate step, so another caller can use the rows without it. Nothing is kept between calls: the
 * rows are built anew for the keyboard passed in.
 */
#include "drill/drill_help.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "drill/key_groups.h"
#include "drill/weak_drill.h"
#include "screen/localized.h"

namespace {

// Sets longer than this (the whole keyboard) are counted rather than spelt out.
constexpr size_t longest_spelt_set = 48;
// The usage text keeps to a terminal of 80 columns.
constexpr size_t text_columns = 79;

constexpr uint8_t first_kana = 0xA1, last_kana = 0xDF;
constexpr uint32_t halfwidth_kana_start = 0xFF61;  // the code point of byte 0xA1
constexpr uint8_t yen_byte = 0x5C, overline_byte = 0x7E;
constexpr uint32_t yen_sign = 0x00A5, overline = 0x203E;

// Writes one, two or three bytes and has no four-byte form, so a code point above 0xFFFF must not
// be passed; the callers here stay at or below 0xFF9F. The yen sign 0xA5 becomes C2 A5, and 0xFF71
// becomes EF BD B1.
void append_utf8(std::string* out, uint32_t code_point) {
    if (code_point < 0x80) {
        out->push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out->push_back(static_cast<char>(0xC0 | code_point >> 6));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | code_point >> 12));
        out->push_back(static_cast<char>(0x80 | (code_point >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// A character as the PC-98 shows it: its keyboard has the yen sign and the overline where the
// 101-key keyboard has the backslash and the tilde.
void append_character(std::string* out, uint8_t byte, drill_keyboard keyboard) {
    const bool pc98 = keyboard == pc98_keyboard;
    // The kana bytes and their code points run in the same order, so one offset maps them all:
    // 0xB1 is 0x10 past the first and gives 0xFF71. They are kana on both keyboards; only the yen
    // and overline bytes depend on the layout.
    if (byte >= first_kana && byte <= last_kana) append_utf8(out, halfwidth_kana_start + (byte - first_kana));
    else if (byte == yen_byte && pc98) append_utf8(out, yen_sign);
    else if (byte == overline_byte && pc98) append_utf8(out, overline);
    else out->push_back(static_cast<char>(byte));
}

// These keys would print as blanks or move the cursor, so they need a name; null tells the caller
// to show the character itself.
const char* key_name(uint8_t byte) {
    switch (byte) {
    case '\b': return "BS";
    case '\t': return "TAB";
    case '\r': return "RETURN";
    case ' ': return "SPACE";
    default: return nullptr;
    }
}

std::string characters_for_shell(const char* characters, drill_keyboard keyboard) {
    const size_t count = std::strlen(characters);
    // strlen counts bytes, which here are characters, as the conversion to UTF-8 comes later. A
    // set of 48 is still spelt out; one of 60 becomes "all 60 characters".
    if (count > longest_spelt_set) return "all " + std::to_string(count) + " characters";
    std::string shown, names;
    for (const char* p = characters; *p; ++p) {
        const uint8_t byte = static_cast<uint8_t>(*p);
        if (const char* name = key_name(byte)) names = names + " " + name;
        else append_character(&shown, byte, keyboard);
    }
    // Each name is added with a blank before it, which parts it from the characters: "abc SPACE".
    // With names alone the first blank is cut, so " BS TAB" becomes "BS TAB", and an empty set
    // gives "".
    return shown.empty() ? names.substr(names.empty() ? 0 : 1) : shown + names;
}

// The code point of the UTF-8 character that starts at text[at]; at moves past it.
uint32_t next_code_point(const std::string& text, size_t* at) {
    // The index must be inside the text on entry. At least this one byte is always consumed, which
    // is what lets the loop in columns() come to an end. The lead byte tells how many bytes
    // follow: 0xEF means two more.
    const uint8_t lead = static_cast<uint8_t>(text[(*at)++]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The mask drops the length bits of the lead byte: with two more bytes it is 0x0F, so EF BD B1
    // starts from 0xF and grows to 0x3FD and then 0xFF71.
    uint32_t code_point = more == 0 ? lead : lead & (0x3F >> more);
    // The test against the size stops a character cut off at the end of the text from reading past
    // it.
    for (int i = 0; i < more && *at < text.size(); ++i) code_point = code_point << 6 | (text[(*at)++] & 0x3F);
    return code_point;
}

// Whether a terminal gives the character two columns: the kana, the kanji and the full-width
// forms of a translated meaning (the half-width kana of the lessons take one).
bool is_wide(uint32_t code_point) {
    return (code_point >= 0x2E80 && code_point <= 0xA4CF) || (code_point >= 0xF900 && code_point <= 0xFAFF) ||
           (code_point >= 0xFE30 && code_point <= 0xFE4F) || (code_point >= 0xFF00 && code_point <= 0xFF60) ||
           (code_point >= 0xFFE0 && code_point <= 0xFFE6);
}

// Columns as a terminal counts them.
size_t columns(const std::string& text) {
    size_t n = 0;
    // A half-width and a full-width kana both take three bytes but one and two columns, so size()
    // would push the table out of line.
    for (size_t at = 0; at < text.size();) n += is_wide(next_code_point(text, &at)) ? 2 : 1;
    return n;
}

std::string padded(const std::string& text, size_t width) {
    const size_t used = columns(text);
    // Text already as wide as asked is returned uncut. The test also guards the subtraction, which
    // is unsigned and would wrap to a huge count of blanks.
    return used >= width ? text : text + std::string(width - used, ' ');
}

// Goes through the rows twice, as the widest code and the widest meaning must be known before the
// first row can be padded. Meanings are measured in columns because they may be translated.
std::string group_code_table(drill_keyboard keyboard) {
    const std::vector<group_code_line> lines = group_code_lines(keyboard);
    size_t code_width = 0, meaning_width = 0;
    for (const group_code_line& line : lines) {
        code_width = std::max(code_width, line.code.size());
        meaning_width = std::max(meaning_width, columns(line.reader_meaning));
    }
    const std::string indent = "  ";
    // With a code width of 5 and a meaning width of 40, meanings start after 2 + 5 + 2 = 9 columns
    // and characters after 9 + 40 + 2 = 51, which leaves 28 of the 79 for the characters.
    const size_t meaning_column = indent.size() + code_width + 2;
    const size_t characters_column = meaning_column + meaning_width + 2;
    std::string table;
    for (const group_code_line& line : lines) {
        // The padding after the meaning brings the row exactly to characters_column. When the set
        // moves to the next line, that padding is trimmed so no blanks trail, and the set itself
        // is never split.
        std::string row = indent + padded(line.code, code_width + 2) + padded(line.reader_meaning, meaning_width + 2);
        // A set too long for the rest of the row goes on a row of its own, under the meaning.
        if (characters_column + columns(line.characters) > text_columns)
            row = row.substr(0, row.find_last_not_of(' ') + 1) + "\n" + std::string(meaning_column, ' ');
        table += row + line.characters + "\n";
    }
    return table;
}

}  // namespace

std::vector<group_code_line> group_code_lines(drill_keyboard keyboard) {
    std::vector<group_code_line> lines;
    for (const group_code_meaning& entry : group_code_meanings()) {
        // The returned string belongs to this loop and is freed at its end, after
        // characters_for_shell has made its own copy. A null, for a code without characters, gives
        // an empty text.
        char* characters = group_characters(entry.code.c_str(), keyboard);
        lines.push_back({entry.code, entry.meaning, entry.reader_meaning,
                         characters ? characters_for_shell(characters, keyboard) : ""});
        std::free(characters);
    }
    // The weak codes' characters are the learner's own, worked out when the drill starts.
    const char* const weak_kana = localized_mark("the twelve weakest kana of your history");
    const char* const weak_letters = localized_mark("the twelve weakest letters, digits, signs");
    const char* const chosen_at_start = localized_mark("chosen at the start");
    // The marked text goes in twice, as it stands for meaning and through localized() for
    // reader_meaning. The characters field has no such pair, so here it holds a note in the
    // reader's language, not a set.
    lines.push_back({weak_kana_code, weak_kana, localized(weak_kana), localized(chosen_at_start)});
    lines.push_back({weak_letters_code, weak_letters, localized(weak_letters), localized(chosen_at_start)});
    return lines;
}

// The search for "-101" starts at the third word, as the first two are the program and the word
// that asked for help. Null entries are passed over.
std::string drill_usage(int argc, char** argv) {
    drill_keyboard keyboard = pc98_keyboard;
    for (int i = 2; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "-101") == 0) keyboard = keyboard_101;
    // Nothing wraps this text, so its lines are broken by hand and an edit must keep them within
    // the terminal's width. The options and the default file name repeat what read_options does,
    // so the two must change together.
    std::string text = localized(
        "Usage: ruda LESSON [-time TIME] [-file [NAME]] [-101]\n"
        "       ruda --help [-101] | --version\n"
        "\n"
        "The drill of Rudatype, a touch-typing tutor for the NEC PC-9801 keyboard. It\n"
        "asks the characters of LESSON key by key and judges each answer; at the end it\n"
        "shows the time, the speed and how often each character was typed right. RETURN\n"
        "on the result pages starts the menu, rudo, which is the usual way in; ESC ends.\n"
        "\n"
        "LESSON is group codes (below). Codes separated by blanks make one set; \" + \"\n"
        "between sets makes each question one character from each set in turn, as in\n"
        "\"lhj + rhj\". A word that is no group code is refused by name; a line without\n"
        "a lesson drills the default set: the letters and digits.\n"
        "\n"
        "Options:\n"
        "  -time TIME    end the drill at the first key after TIME: minutes (1 to 59)\n"
        "                or HH:MM (00:01 to 11:59)\n"
        "  -file [NAME]  append a record of the drill to NAME, by default STATISTC.KBD,\n"
        "                in the current folder; the file is Shift-JIS text, which\n"
        "                iconv -f CP932 NAME shows\n"
        "  -101          the 101-key (US) keyboard for every group code\n"
        "  -h, --help    show this help and exit (with -101: the 101-key characters)\n"
        "  --version     show the version and exit\n"
        "\n"
        "In a drill, type each character shown (kana with the kana lock on: F12, or\n"
        "Ctrl-K in a terminal); End or F11 (HELP) shows the lesson's characters, Esc\n"
        "(ESC) ends the drill. On the result pages Page Down (ROLL UP) and Page Up\n"
        "(ROLL DOWN) turn the pages. rudo --help lists all the keys and the settings.\n"
        "\n");
    // The heading and the table below take the same keyboard value, so the characters listed are
    // those of the layout named.
    text += keyboard == keyboard_101 ? localized("Group codes, and the characters they drill on the 101-key (US) keyboard.\n")
                                     : localized("Group codes, and the characters they drill on the PC-98 (JIS) keyboard.\n");
    text += localized(
        "Rows count from the bottom: 1 the Z row, 2 the home row, 3 the Q row, 4 the\n"
        "digit row.\n");
    return text + group_code_table(keyboard);
}
