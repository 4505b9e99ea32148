// Literals in every form that tools/cp932_literals must get right, compiled twice: once by g++
// with -fexec-charset=CP932, once rewritten and compiled without it. cp932_literals_test.cpp
// compares the two. Each entry is the bytes of one literal, NUL terminators included.
#include <string>
#include <vector>

#include "tests/tools/literals_fixture.h"

namespace {

template <typename character, size_t length>
std::string bytes_of(const character (&literal)[length]) {
    return std::string(reinterpret_cast<const char*>(literal), sizeof literal);
}

template <typename character>
std::string bytes_of_value(character value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// Comments are left alone, whatever they hold: it's "漢字', and /* 仮名" too.
/* A block comment with 'quotes" and かな. */

std::vector<std::string> LITERALS_FIXTURE() {
    const int separated = 1'000'000;  // digit separators are no character literals
    return {
        bytes_of("準備ができたらどれかキーを押してください。"),
        bytes_of("ｱｲｳｴｵ ｰﾞﾟ｢｣､･"),
        bytes_of("mixed: 漢字 and ASCII, 全角ＡＢＣ"),
        bytes_of("あ1"),             // an escape followed by a digit
        bytes_of("\x41" "あ" "\101"),  // escapes of the source beside converted text
        bytes_of("\"引用\" \\ い\n"),
        bytes_of("あ" "い" "う"),     // joined literals
        bytes_of("\u6F22\u5B57"),     // universal character names
        bytes_of("\U00005B57"),
        bytes_of("¥～‾−"),            // where code page 932 differs from JIS
        bytes_of(R"(raw 漢字 with "quotes" and \ backslash)"),
        bytes_of(R"delimiter(仮)名)delimiter"),
        bytes_of(u8"漢字"),           // prefixed literals keep their own encodings
        bytes_of(L"漢字"),
        bytes_of(u"漢字"),
        bytes_of(U"漢字"),
        bytes_of(u8R"(漢字)"),
        bytes_of_value('ﾇ'),
        bytes_of_value('\''),
        bytes_of_value(U'ﾇ'),
        bytes_of_value(separated),
    };
}
