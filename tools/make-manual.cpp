// Fills in a manual page from its template:
//
//     make-manual TEMPLATE VERSION OUT
//
// Every "@VERSION@" becomes VERSION, and a line that is just "@GROUP_CODES@" becomes the list
// of group codes, taken from the drill's own vocabulary as "ruda --help" shows it: each code with
// what it drills and its characters on the PC-98 keyboard, and on the 101-key keyboard where
// those differ. The page is written to OUT.tmp and renamed into place only when complete.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drill/drill_help.h"
#include "drill/key_groups.h"

namespace {

// Text for roff: the characters it would take as requests or escapes written as glyph names.
std::string roff_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\(rs"; break;
        case '-': out += "\\-"; break;
        case '\'': out += "\\(aq"; break;
        case '`': out += "\\(ga"; break;
        case '^': out += "\\(ha"; break;
        case '~': out += "\\(ti"; break;
        case '.': out += "\\&."; break;  // never a request, wherever the line breaks
        default: out += c;
        }
    }
    return out;
}

// A set of characters, never hyphenated: every word of it starts with the no-break mark.
std::string roff_characters(const std::string& characters) {
    std::string out = "\\%";
    for (char c : roff_text(characters)) out += c == ' ' ? std::string(" \\%") : std::string(1, c);
    return out;
}

std::string group_code_list() {
    const std::vector<group_code_line> jis = group_code_lines(pc98_keyboard);
    const std::vector<group_code_line> us = group_code_lines(keyboard_101);
    std::string list;
    for (size_t i = 0; i < jis.size(); ++i) {
        list += ".TP\n.B " + jis[i].code + "\n" + roff_text(jis[i].meaning) + ":\n" + roff_characters(jis[i].characters) + "\n";
        if (i < us.size() && us[i].characters != jis[i].characters)
            list += "(with \\fB\\-101\\fR:\n" + roff_characters(us[i].characters) + ")\n";
    }
    return list;
}

void replace_all(std::string* text, const std::string& from, const std::string& to) {
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make-manual TEMPLATE VERSION OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make-manual: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::ostringstream page;
    std::string line;
    while (std::getline(in, line)) page << (line == "@GROUP_CODES@" ? group_code_list() : line + "\n");
    std::string text = page.str();
    replace_all(&text, "@VERSION@", argv[2]);

    const std::string temporary = std::string(argv[3]) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "make-manual: %s: %s\n", argv[3], std::strerror(errno));
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
