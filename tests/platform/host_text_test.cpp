// Text between the screen (code page 932) and the host (UTF-8): file names and command-line words.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/host_text.h"

namespace {

// The host's side is written in escapes: the tests are compiled with the screen's character set.
TEST(HostText, BothWays) {
    struct {
        std::string screen;
        std::string host;
    } cases[] = {
        {"STATISTC.KBD", "STATISTC.KBD"},
        {"\xB6\xC5.txt", "\xEF\xBD\xB6\xEF\xBE\x85.txt"},  // ｶﾅ.txt
        {"\x8B\x4C\x98\x5E/a b", "\xE8\xA8\x98\xE9\x8C\xB2/a b"},  // 記録/a b
        {"dir\\x~", "dir\\x~"},  // ASCII stays ASCII, though the screen shows ¥ and ‾
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host_text_of_screen_text(c.screen), c.host) << c.screen;
        EXPECT_EQ(screen_text_of_host_text(c.host), c.screen) << c.screen;
    }
}

TEST(HostText, WhatTheOtherSideLacks) {
    // A byte of no code page 932 character still names the file it named: kept as it is.
    EXPECT_EQ(host_text_of_screen_text("a\xFD" "b"), "a\xFD" "b");
    EXPECT_EQ(host_text_of_screen_text("a\x8B"), "a\x8B");          // a lead byte cut off at the end
    EXPECT_EQ(host_text_of_screen_text("\x8B\x7F"), "\x8B\x7F");      // a lead byte without its trail
    // The screen shows '?' for a character it lacks and for each byte of no UTF-8 character.
    EXPECT_EQ(screen_text_of_host_text("a\xF0\x9F\x98\x80" "b"), "a?b");
    EXPECT_EQ(screen_text_of_host_text("a\xE3\x81" "b"), "a??b");
    EXPECT_EQ(screen_text_of_host_text("\xC0\xAF"), "??");
    EXPECT_EQ(screen_text_of_host_text("a\nb\x1B[2J\x7F"), "a?b?[2J?");
}

}  // namespace
