// Shift-JIS (code page 932) characters as UTF-8, for the terminal's frames and the snapshots'
// text. The conversion goes through iconv once per character code and is remembered, so a frame
// costs table look-ups only.
#pragma once

#include <cstdint>

struct utf8_char {
    char bytes[4];
    uint8_t length;  // 0 when the code is no character a terminal can show
    bool wide;       // terminals show it two columns wide without doubt (see below)
};

// A single-byte code: ASCII 0x20-0x7E and the half-width kana 0xA1-0xDF.
const utf8_char& cp932_single_utf8(uint8_t code);

// A double-byte character, lead byte first.
const utf8_char& cp932_double_utf8(uint8_t lead, uint8_t trail);

// True when terminals show the code point two columns wide without doubt; characters of
// ambiguous width (box drawing, Greek, circled digits) take one column in many terminals.
bool is_wide_code_point(uint32_t code_point);
