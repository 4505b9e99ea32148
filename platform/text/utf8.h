// Decoding UTF-8, one character at a time, for the text that comes in from outside: what a
// terminal sends, the text of a key script, and what iconv gives back.
#pragma once

#include <cstddef>
#include <cstdint>

enum utf8_status : uint8_t {
    utf8_whole,    // a well-formed character
    utf8_cut_off,  // the bytes end inside what may still become a well-formed character
    utf8_broken,   // bytes[0] starts no well-formed character: not a lead byte, a byte after it
                   // that does not continue it, or a longer form than the character needs
};

struct utf8_character {
    utf8_status status;
    uint32_t code_point;  // when whole
    size_t length;        // bytes taken when whole; 1 when broken
};

// The character that starts at bytes[0] of the n bytes (n >= 1).
utf8_character decode_utf8(const uint8_t* bytes, size_t n);
