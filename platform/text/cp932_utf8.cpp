#include "platform/text/cp932_utf8.h"

#include <iconv.h>

#include <cstring>

#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

// Filled on first sight of each code; a code that iconv refuses stays empty but known.
struct converted {
    utf8_char text;
    bool known;
};

converted single_table[256];
converted double_table[0x7D][256];  // lead byte 0x80-0xFC

utf8_char convert(const char* in, size_t in_length) {
    static iconv_t converter = iconv_open("UTF-8", "CP932");
    utf8_char out{};
    if (converter == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in_at = const_cast<char*>(in);
    char* out_at = out.bytes;
    size_t out_left = sizeof out.bytes;
    if (iconv(converter, &in_at, &in_length, &out_at, &out_left) == static_cast<size_t>(-1) || in_length != 0)
        return utf8_char{};
    out.length = static_cast<uint8_t>(sizeof out.bytes - out_left);
    utf8_character c = decode_utf8(reinterpret_cast<const uint8_t*>(out.bytes), out.length ? out.length : 1);
    out.wide = out.length > 0 && c.status == utf8_whole && is_wide_code_point(c.code_point);
    return out;
}

}  // namespace

const utf8_char& cp932_single_utf8(uint8_t code) {
    converted& c = single_table[code];
    if (!c.known) {
        bool shown = (code >= 0x20 && code <= 0x7E) || is_half_width_kana(code);
        if (shown) {
            char in = static_cast<char>(code);
            c.text = convert(&in, 1);
        }
        c.known = true;
    }
    return c.text;
}

const utf8_char& cp932_double_utf8(uint8_t lead, uint8_t trail) {
    static const converted none{};
    if (!is_sjis_lead(lead) || !is_sjis_trail(trail)) return none.text;
    converted& c = double_table[lead - 0x80][trail];
    if (!c.known) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        c.text = convert(in, 2);
        c.known = true;
    }
    return c.text;
}

bool is_wide_code_point(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
           (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

