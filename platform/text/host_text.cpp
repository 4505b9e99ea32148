/*
 * Walks a text from left to right, one character at a time: towards the host through the
 * remembered tables of cp932_utf8, towards the screen through an iconv converter kept here. Text
 * that cannot be converted does not stop the walk; one direction keeps the byte, the other writes
 * '?'.
 */
#include "platform/text/host_text.h"

#include <iconv.h>

#include <cstdint>

#include "platform/text/cp932_utf8.h"
#include "platform/text/sjis.h"
#include "platform/text/utf8.h"

namespace {

constexpr uint8_t first_non_ascii = 0x80;
constexpr char unshown = '?';
constexpr uint8_t first_printable = 0x20, delete_byte = 0x7F;
// A code page 932 character is at most two bytes.
constexpr size_t most_cp932_bytes = 2;

bool is_ascii(uint8_t byte) { return byte < first_non_ascii; }

// The code page 932 bytes of one character given as UTF-8; empty when there are none.
std::string cp932_of_character(const char* bytes, size_t length) {
    static iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return "";
    // The converter is shared by all calls, so it is put back to its initial state before each
    // character.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char out[most_cp932_bytes * 2];
    char* in_at = const_cast<char*>(bytes);
    char* out_at = out;
    size_t in_left = length, out_left = sizeof out;
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) || in_left != 0) return "";
    return std::string(out, sizeof out - out_left);
}

}  // namespace

std::string host_text_of_screen_text(std::string_view text) {
    std::string host;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (is_ascii(byte)) {
            host += text[i];
            continue;
        }
        const bool pair = is_sjis_lead(byte) && i + 1 < text.size();
        const utf8_char& utf8 = pair ? cp932_double_utf8(byte, static_cast<uint8_t>(text[i + 1])) : cp932_single_utf8(byte);
        if (utf8.length == 0) {
            // Only this byte is kept, and the next is looked at afresh: in 0x81 0x20 the 0x20 is
            // no trail byte, so it follows as a plain space.
            host += text[i];
            continue;
        }
        host.append(utf8.bytes, utf8.length);
        // Steps over the trail byte, which may look like ASCII: in 0x83 0x5C the 0x5C would
        // otherwise be added again as a backslash.
        if (pair) ++i;
    }
    return host;
}

std::string screen_text_of_host_text(std::string_view text) {
    std::string screen;
    for (size_t i = 0; i < text.size();) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (is_ascii(byte)) {
            // A control byte would move the console's cursor or clear its screen.
            screen += byte < first_printable || byte == delete_byte ? unshown : text[i];
            ++i;
            continue;
        }
        const utf8_character c = decode_utf8(reinterpret_cast<const uint8_t*>(text.data() + i), text.size() - i);
        if (c.status != utf8_whole) {
            screen += unshown;
            // One byte only, so that a good character right after a broken sequence is still
            // found.
            ++i;
            continue;
        }
        const std::string bytes = cp932_of_character(text.data() + i, c.length);
        screen += bytes.empty() ? std::string(1, unshown) : bytes;
        i += c.length;
    }
    return screen;
}
