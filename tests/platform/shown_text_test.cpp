// Text from outside reaches messages harmless: no byte a terminal acts on, quoted words short.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/headless/key_script.h"
#include "platform/headless/script_reader.h"
#include "platform/system/settings.h"
#include "platform/text/shown_text.h"

namespace {

// A u8 literal is an array of char8_t in C++20 and does not convert to std::string, hence the
// cast.
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(ShownText, ControlsAndBrokenBytesShowAsQuestionMarks) {
    // One question mark stands for each refused byte, not each character: U+009B takes two bytes
    // and gives two. Its literal is split before 31m because the hex escape would swallow the
    // digits. The nul case gives its length, 3 + 1 + 3 = 7, since the text would otherwise end at
    // the nul.
    struct {
        std::string text, shown;
    } cases[] = {
        {"plain words", "plain words"},
        {"a\x1b]0;title\x07\x1b[2Jb", "a?]0;title??[2Jb"},
        {"tab\there\r\n", "tab?here??"},
        {std::string("nul\0end", 7), "nul?end"},
        {"del\x7f", "del?"},
        {"\xc2\x9b" "31m", "??31m"},                 // U+009B, the C1 CSI in UTF-8
        {"\xff\xfe", "??"},                          // no UTF-8 at all
        {"\xe3\x81", "??"},                          // a character cut off
        {"\xc0\xaf", "??"},                          // an overlong slash
        {utf8(u8"統計ファイル.kbd"), utf8(u8"統計ファイル.kbd")},
        {"\x82\xa0", "??"},                          // Shift-JIS is not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_text(c.text), c.shown) << c.text;
        EXPECT_TRUE(is_shown_text(shown_text(c.text))) << c.text;
        // In these cases is_shown_text holds exactly when shown_text has nothing to replace.
        EXPECT_EQ(is_shown_text(c.text), c.text == c.shown) << c.text;
    }
}

TEST(ShownText, CutsAtACharacterWithAMark) {
    const std::string ellipsis = utf8(u8"…");
    // The limit counts bytes, the 3-byte ellipsis included. With 5, abcdef keeps 5 - 3 = 2
    // letters; with 8, the 5 bytes left hold one 3-byte character; with 2 the mark itself does not
    // fit.
    struct {
        std::string text;
        size_t most;
        std::string shown;
    } cases[] = {
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "ab" + ellipsis},
        {utf8(u8"あいうえお"), 9, utf8(u8"あいうえお").substr(0, 6) + ellipsis},
        {utf8(u8"あいうえお"), 8, utf8(u8"あ") + ellipsis},  // never half a character
        {"abcdef", 2, ""},                                  // no room even for the mark
    };
    for (const auto& c : cases) {
        std::string shown = shown_text(c.text, c.most);
        EXPECT_EQ(shown, c.shown) << c.text << " " << c.most;
        EXPECT_LE(shown.size(), c.most);
    }
    // 37 letters and the ellipsis make 40 bytes between the quotes.
    EXPECT_EQ(quoted_word(std::string(100, 'w')), "\"" + std::string(37, 'w') + ellipsis + "\"");
}

// Where outside text is echoed: a key script's line and its words, and a setting's value.
TEST(ShownText, MessagesEchoNoControlsAndBoundedWords) {
    const std::string hostile = "\x1b]0;title\x07\x1b[2J";
    const std::string long_word(4000, 'x');
    // The script's name holds an escape byte too, so an error that quotes the name is covered as
    // well as one that quotes the line.
    script_reader reader = script_reader_of(-1, "keys\x1b[2J", 0);
    for (const std::string& line : {"key a " + hostile, hostile + " key", long_word, "key " + long_word,
                                    "type " + hostile, "wait " + hostile}) {
        script_command command;
        std::string reason;
        ASSERT_FALSE(parse_script_line(line, &command, &reason)) << line;
        std::string message = script_error(reader, 1, line, reason);
        EXPECT_TRUE(is_shown_text(message)) << message;
        EXPECT_LT(message.size(), 600u) << message;
    }
    script_command command;
    std::string reason;
    ASSERT_FALSE(parse_script_line(long_word, &command, &reason));
    EXPECT_LT(reason.size(), 100u) << reason;

    for (const char* variable : {"RUDATYPE_SCALE", "RUDATYPE_KEYBOARD", "RUDATYPE_CLOCK", "RUDATYPE_DISPLAY"}) {
        // The refusal is given the variable's name and not its value, so the value has to be in
        // the environment first. No fixture clears it, hence the unsetenv below.
        setenv(variable, ("3" + hostile + long_word).c_str(), 1);
        const std::string error = setting_refusal(variable, "not a value to take");
        EXPECT_TRUE(is_shown_text(error)) << error;
        EXPECT_LT(error.size(), 200u) << error;
        unsetenv(variable);
    }
}

}  // namespace
