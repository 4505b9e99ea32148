#include "platform/text/utf8.h"

namespace {

// The bytes a character takes by its first byte; 0 for a byte that starts none (a continuation
// byte or 0xF8 and above).
size_t length_by_lead(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 0;
}

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The smallest code point that needs each length: a shorter one written longer is no character.
constexpr uint32_t smallest_of_length[] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

utf8_character decode_utf8(const uint8_t* bytes, size_t n) {
    const utf8_character broken = {utf8_broken, 0, 1};
    size_t length = length_by_lead(bytes[0]);
    if (length == 0) return broken;
    uint32_t code_point = length == 1 ? bytes[0] : bytes[0] & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= n) return {utf8_cut_off, 0, 0};
        if (!is_continuation(bytes[i])) return broken;
        code_point = code_point << 6 | (bytes[i] & 0x3Fu);
    }
    if (code_point < smallest_of_length[length]) return broken;
    return {utf8_whole, code_point, length};
}
