#include "rireki/cp932_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "screen/strings.h"

namespace {

const char unknown_character[] = "？";

// The length of the UTF-8 character that starts with lead, 1 for a byte that starts none.
size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The page's C library knows Shift-JIS but not code page 932, which differs from it only in a
// few signs that no lesson or course name holds.
iconv_t open_converter() {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = iconv_open("SHIFT_JIS", "UTF-8");
    return converter;
}

}  // namespace

std::string cp932_of_utf8(const std::string& text) {
    static iconv_t converter = open_converter();
    std::string out;
    if (converter == reinterpret_cast<iconv_t>(-1)) return text;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in_at = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char buffer[256];
    while (in_left > 0) {
        char* out_at = buffer;
        size_t out_left = sizeof buffer;
        const size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
        out.append(buffer, static_cast<size_t>(out_at - buffer));
        if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // A character that cannot be converted, or a broken or cut-off one: one "？" for it.
        out += unknown_character;
        const size_t skip = std::min(in_left, utf8_length(static_cast<unsigned char>(*in_at)));
        in_at += skip;
        in_left -= skip;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

std::string first_columns(const std::string& text, size_t columns) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t width = is_double_byte_lead(static_cast<uint8_t>(text[end])) ? 2 : 1;
        if (end + width > columns || end + width > text.size()) break;
        end += width;
    }
    return text.substr(0, end);
}
