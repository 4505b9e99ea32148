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

// Where the C library has no code page 932 (musl, which the page's programs are built with),
// its Shift-JIS stands in: the two differ in six signs, set right after the conversion, and
// Shift-JIS lacks the NEC and IBM rows, which are refused rather than misread. The signs are
// written as UTF-8 bytes: the literals of the platform may be code page 932.
struct sign_difference {
    const char* shift_jis;
    const char* cp932;
};
constexpr sign_difference sign_differences[] = {
    {"\xE2\x88\x92", "\xEF\xBC\x8D"},  // U+2212 for U+FF0D
    {"\xE3\x80\x9C", "\xEF\xBD\x9E"},  // U+301C for U+FF5E
    {"\xE2\x80\x96", "\xE2\x88\xA5"},  // U+2016 for U+2225
    {"\xC2\xA2", "\xEF\xBF\xA0"},  // U+00A2 for U+FFE0
    {"\xC2\xA3", "\xEF\xBF\xA1"},  // U+00A3 for U+FFE1
    {"\xC2\xAC", "\xEF\xBF\xA2"},  // U+00AC for U+FFE2
};

bool shift_jis_lacks(uint8_t lead) { return lead == 0x87 || (lead >= 0xED && lead <= 0xEE) || lead >= 0xFA; }

struct code_page_converter {
    iconv_t converter;
    bool shift_jis;  // standing in for code page 932
};

code_page_converter open_converter() {
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter != reinterpret_cast<iconv_t>(-1)) return {converter, false};
    return {iconv_open("UTF-8", "SHIFT_JIS"), true};
}

void set_sign_right(utf8_char* out) {
    for (const sign_difference& d : sign_differences) {
        size_t length = std::strlen(d.shift_jis);
        if (out->length == length && std::memcmp(out->bytes, d.shift_jis, length) == 0) {
            out->length = static_cast<uint8_t>(std::strlen(d.cp932));
            std::memcpy(out->bytes, d.cp932, out->length);
            return;
        }
    }
}

utf8_char convert(const char* in, size_t in_length) {
    static code_page_converter opened = open_converter();
    iconv_t converter = opened.converter;
    utf8_char out{};
    if (converter == reinterpret_cast<iconv_t>(-1)) return out;
    if (opened.shift_jis && in_length == 2 && shift_jis_lacks(static_cast<uint8_t>(in[0]))) return out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in_at = const_cast<char*>(in);
    char* out_at = out.bytes;
    size_t out_left = sizeof out.bytes;
    if (iconv(converter, &in_at, &in_length, &out_at, &out_left) == static_cast<size_t>(-1) || in_length != 0)
        return utf8_char{};
    out.length = static_cast<uint8_t>(sizeof out.bytes - out_left);
    if (opened.shift_jis) set_sign_right(&out);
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

