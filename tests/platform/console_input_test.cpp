/*
 * Feeds scripted key presses to the console input calls and checks the returned text, its length,
 * the echo in the text plane and the cursor. A test loads its keys first and then sets the
 * position, since the line is echoed from there. Return ends a line and is not stored.
 */
#include "platform/dos/console_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "platform/machine/text_plane.h"

namespace {

machine_planes machine;
damage_marks damage;

// The key code goes in the high byte and the character in the low one, so Return is 0x1C0D; the 0
// means that no shift key is held.
key_press press(uint8_t key_code, uint8_t character) { return {static_cast<uint16_t>(key_code << 8 | character), 0}; }
// The same key code serves for each character, so only the low byte tells them apart.
key_press typed(char c) { return press(0x20, static_cast<uint8_t>(c)); }
const key_press bs = press(0x0E, 0x08);
const key_press ret = press(0x1C, 0x0D);

std::vector<key_press> typed_text(const std::string& s) {
    std::vector<key_press> keys;
    for (char c : s) keys.push_back(typed(c));
    return keys;
}

// Braced lists cannot be operands of +, which is why single keys are wrapped in a vector where
// lists are joined.
std::vector<key_press> operator+(std::vector<key_press> a, const std::vector<key_press>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads raw bytes from one row and does not wrap: column - 1 + n must not exceed the row's width.
std::string row_text(int row, int column, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(machine.text[row - 1][column - 1 + i].byte));
    return s;
}

TEST(ConsoleReadLine, EchoesInTheTextColourAndEndsAtReturn) {
    use_scripted_keys(machine, damage, typed_text("ab") + std::vector<key_press>{press(0x33, 0xDB)} + std::vector<key_press>{ret});
    text_set_position(machine, damage, 5, 10);
    text_set_attribute(machine, damage, 6);
    char buffer[16];
    ASSERT_EQ(console_read_line(machine, damage, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "abﾛ");
    // The fourth cell is still blank, so Return left no mark after the text.
    EXPECT_EQ(row_text(5, 10, 4), "abﾛ ");
    EXPECT_EQ(machine.text[4][9].attribute, 6);
    EXPECT_EQ(machine.text[4][11].attribute, 6);
    EXPECT_EQ(scripted_keys_left(), 0u);
}

TEST(ConsoleReadLine, BackspaceRemovesAndBlanksTheLastCharacter) {
    use_scripted_keys(machine, damage, typed_text("abc") + std::vector<key_press>{bs, bs} + typed_text("x") + std::vector<key_press>{ret});
    text_set_position(machine, damage, 3, 1);
    char buffer[16];
    ASSERT_EQ(console_read_line(machine, damage, buffer, sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "ax");
    EXPECT_EQ(row_text(3, 1, 3), "ax ");
    EXPECT_EQ(machine.text_row, 3);
    // Two characters from column 1 leave the cursor in column 3, and Return does not move it to a
    // new line.
    EXPECT_EQ(machine.text_column, 3);
}

TEST(ConsoleReadLine, BackspaceOnAnEmptyLineAndControlKeysDoNothing) {
    use_scripted_keys(machine, damage, {bs, press(0x0F, 0x09), press(0x00, 0x1B), press(0x3A, 0x00), press(0x1D, 0x01), typed('q'), ret});
    text_set_position(machine, damage, 2, 5);
    char buffer[8];
    ASSERT_EQ(console_read_line(machine, damage, buffer, sizeof buffer), 1u);
    EXPECT_STREQ(buffer, "q");
    // Reading from column 4 shows that the backspace on the empty line did not step left of the
    // start in column 5.
    EXPECT_EQ(row_text(2, 4, 3), " q ");
}

TEST(ConsoleReadLine, DoubleByteCharacterIsStoredAndErasedWhole) {
    // 0x88 0x9F is a double-byte character arriving as two presses.
    use_scripted_keys(machine, damage, {typed('a'), press(0, 0x88), press(0, 0x9F), bs, typed('b'), press(0, 0x88), press(0, 0x9F), ret});
    text_set_position(machine, damage, 1, 1);
    char buffer[8];
    ASSERT_EQ(console_read_line(machine, damage, buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "ab\x88\x9F");
    // The pair stands in columns 3 and 4, right after a and b, so one backspace freed both cells
    // of the first pair.
    EXPECT_EQ(machine.text[0][2].kind, cell_lead);
    EXPECT_EQ(machine.text[0][3].kind, cell_trail);
}

TEST(ConsoleReadLine, NeverStoresMoreThanTheBufferHolds) {
    struct bound_case {
        size_t size;
        std::vector<key_press> keys;
        std::string expected;
    };
    // The size includes the terminating zero: 4 leaves room for three bytes and 1 for none. In the
    // third case d is refused, so the backspace removes c and z takes its place. In the last, two
    // more bytes after ab would need five in all.
    const bound_case cases[] = {
        {4, typed_text("abcdef") + std::vector<key_press>{ret}, "abc"},
        {1, typed_text("abc") + std::vector<key_press>{ret}, ""},
        {4, typed_text("abcd") + std::vector<key_press>{bs} + typed_text("z") + std::vector<key_press>{ret}, "abz"},
        // A double-byte character that does not fit whole is refused whole.
        {4, typed_text("ab") + std::vector<key_press>{press(0, 0x88), press(0, 0x9F), ret}, "ab"},
    };
    for (const bound_case& c : cases) {
        use_scripted_keys(machine, damage, c.keys);
        // One byte more than the size passed on, as a guard that must keep its '#'.
        std::vector<char> buffer(c.size + 1, '#');
        EXPECT_EQ(console_read_line(machine, damage, buffer.data(), c.size), c.expected.size());
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
}

TEST(ConsoleReadLine, BackspaceFollowsTheEchoBackOverARowEnd) {
    // From column 79, x and y fill the row and z lands on row 4, column 1. Three backspaces must
    // clear all three cells and bring the cursor back to row 3.
    use_scripted_keys(machine, damage, typed_text("xyz") + std::vector<key_press>{bs, bs, bs, ret});
    text_set_position(machine, damage, 3, 79);
    char buffer[8];
    EXPECT_EQ(console_read_line(machine, damage, buffer, sizeof buffer), 0u);
    EXPECT_EQ(row_text(3, 79, 2), "  ");
    EXPECT_EQ(row_text(4, 1, 1), " ");
    EXPECT_EQ(machine.text_row, 3);
    EXPECT_EQ(machine.text_column, 79);
}

TEST(ConsoleReadChar, GivesTheCharacterCodeOfAnyKey) {
    use_scripted_keys(machine, damage, {press(0x00, 0x1B), press(0x3A, 0x00), typed('k')});
    EXPECT_EQ(console_key_waiting(), 1);
    EXPECT_EQ(console_read_char(), 0x1B);
    // A key without a character gives 0 and is still taken from the queue, so the next read gets
    // k.
    EXPECT_EQ(console_read_char(), 0);
    EXPECT_EQ(console_read_char(), 'k');
    EXPECT_EQ(console_key_waiting(), 0);
}

}  // namespace
