/*
 * Converts code page 932 text to UTF-8 in one pass, taking two bytes where a lead byte is followed
 * by a valid trail byte and one byte otherwise. A lead byte without its trail is converted alone,
 * and the byte after it is then read afresh.
 */
#include "history/cp932_text.h"

#include <cstdint>

#include "platform/text/cp932_utf8.h"
#include "platform/text/sjis.h"

namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";

void append(std::string* out, const utf8_char& c) {
    // A length of 0 marks a character without a conversion.
    if (c.length == 0) out->append(replacement);
    else out->append(c.bytes, c.length);
}

}  // namespace

std::string utf8_of_cp932(std::string_view text) {
    std::string out;
    // Room for two-byte characters that become three; the string still grows by itself when single
    // bytes expand further.
    out.reserve(text.size() * 3 / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else if (is_sjis_lead(byte) && i + 1 < text.size() && is_sjis_trail(static_cast<uint8_t>(text[i + 1]))) {
            append(&out, cp932_double_utf8(byte, static_cast<uint8_t>(text[i + 1])));
            ++i;
        } else {
            append(&out, cp932_single_utf8(byte));
        }
    }
    return out;
}
