// Text helpers shared by both programs: joining texts and the full-width forms of lesson
// characters.
#include "screen/strings.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/text/host_text.h"
#include "platform/text/shown_text.h"
#include "platform/text/sjis.h"

namespace {

// Two bytes in Shift-JIS; the fuzz build's compiler keeps literals in UTF-8, three bytes each,
// where the forms are wrong but every lookup still stays inside its table.
constexpr size_t form_bytes = sizeof("　") - 1;

// The full-width forms of ASCII 0x21-0x7E in byte order, two Shift-JIS bytes each. The yen key
// (0x5C) shows as the yen sign and the tilde as the overline, as on a PC-98 keyboard.
constexpr char ascii_forms[] =
    "！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿‘"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
static_assert(sizeof ascii_forms == form_bytes * (0x7E - 0x21 + 1) + 1);

// The full-width katakana of half-width kana 0xA1-0xDF in byte order. ﾜ is the full ワ, not the
// small ヮ, because the half-width set has no small wa.
constexpr char kana_forms[] =
    "。「」、・ヲァィゥェォャュョッー"
    "アイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
static_assert(sizeof kana_forms == form_bytes * (0xDF - 0xA1 + 1) + 1);

constexpr char full_width_space[] = "　";

void copy_pair(const char* from, char out[2]) {
    out[0] = from[0];
    out[1] = from[1];
}

}  // namespace

char* join_strings(const char* text, ...) {
    size_t total = 0;
    va_list args;
    va_start(args, text);
    for (const char* part = text; part; part = va_arg(args, const char*)) {
        size_t length = std::strlen(part);
        if (length > static_cast<size_t>(-1) - 1 - total) {
            va_end(args);
            return nullptr;
        }
        total += length;
    }
    va_end(args);

    char* joined = static_cast<char*>(std::malloc(total + 1));
    if (!joined) return nullptr;
    char* end = joined;
    va_start(args, text);
    for (const char* part = text; part; part = va_arg(args, const char*)) {
        size_t length = std::strlen(part);
        std::memcpy(end, part, length);
        end += length;
    }
    va_end(args);
    *end = '\0';
    return joined;
}

bool is_double_byte_lead(uint8_t byte) { return is_sjis_lead(byte); }

void full_width_form(uint8_t character, char out[2]) {
    if (character >= 0x21 && character <= 0x7E)
        copy_pair(ascii_forms + form_bytes * (character - 0x21), out);
    else if (is_half_width_kana(character))
        copy_pair(kana_forms + form_bytes * (character - first_half_width_kana), out);
    else
        copy_pair(full_width_space, out);
}

void display_form(uint8_t character, char out[3]) {
    // The keys that print nothing of their own get a sign that stands out in the result grid.
    switch (character) {
        case ' ': copy_pair("■", out); break;
        case 13: copy_pair("※", out); break;
        case 8: copy_pair("◎", out); break;
        case 9: copy_pair("★", out); break;
        default: full_width_form(character, out); break;
    }
    out[2] = '\0';
}

std::string display_forms(const char* text) {
    std::string forms;
    for (const char* c = text; *c; ++c) {
        char form[3];
        display_form(static_cast<uint8_t>(*c), form);
        forms.append(form, 2);
    }
    return forms;
}

std::string shown_file_name(const char* name) { return shown_text(name ? name : "", shown_name_most); }

std::string screen_form_of_host_text(const char* text) { return screen_text_of_host_text(text ? text : ""); }
