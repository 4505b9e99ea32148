// Decoding one UTF-8 character: whole characters of every length, characters cut off by the end
// of the bytes, and every way bytes can fail to be a character.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, DecodesOneCharacterAndSaysHowItEnds) {
    struct decode_case {
        std::string bytes;
        utf8_status status;
        uint32_t code_point;
        size_t length;
    };
    const decode_case cases[] = {
        {"A", utf8_whole, 'A', 1},
        {"\x7F", utf8_whole, 0x7F, 1},
        {"\xC2\xA5 rest", utf8_whole, 0xA5, 2},
        {"\xEF\xBD\xA1", utf8_whole, 0xFF61, 3},      // the first half-width kana
        {"\xF0\x9F\x98\x80", utf8_whole, 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", utf8_whole, 0x10FFFF, 4},
        {"\xE3\x81", utf8_cut_off, 0, 0},
        {"\xF0", utf8_cut_off, 0, 0},
        {"\xE3\x41\x81", utf8_broken, 0, 1},          // a byte that does not continue it
        {"\x81\x40", utf8_broken, 0, 1},              // a continuation byte first
        {"\xC0\x80", utf8_broken, 0, 1},              // NUL written long
        {"\xE0\x80\xAF", utf8_broken, 0, 1},          // '/' written long
        {"\xF0\x8F\xBD\xA1", utf8_broken, 0, 1},      // U+FF61 written long
        {"\xF8\x88\x80\x80\x80", utf8_broken, 0, 1},  // no lead byte takes five
        {"\xFF", utf8_broken, 0, 1},
    };
    for (const decode_case& c : cases) {
        utf8_character got = decode_utf8(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(got.status, c.status) << c.bytes;
        EXPECT_EQ(got.code_point, c.code_point) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
    }
}

}  // namespace
