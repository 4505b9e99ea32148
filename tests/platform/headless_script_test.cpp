/*
 * Checks the reading of key scripts in two stages: one line parsed into a command with its key
 * presses, then lines taken from a descriptor. The parsing tests run tables of good and bad lines,
 * while the reading tests use real files and pipes, because line counts, file offsets and waiting
 * depend on the descriptor. A reader carries its line number along with its place, and a check
 * ahead must leave both as they were, so that the reads after it still start at the right line.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/headless/script_reader.h"
#include "tests/temporary_folder.h"

namespace {

// From C++20 a u8 literal is an array of char8_t, which std::string does not accept, so the bytes
// are viewed as plain char.
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// One line and the presses it must give. codes and states run in parallel, one entry for each
// press, and both are empty for a line that presses nothing.
struct good_case {
    std::string line;
    script_command_kind kind;
    // The high byte is the PC-98 key and the low byte the character: 0x1D61 is key 0x1D giving
    // 0x61, a. Keys without a character, such as UP at 0x3A00, have a low byte of zero.
    std::vector<uint16_t> codes;
    std::vector<uint8_t> states;
};

// Close pairs mark the edges of the syntax. "key +" is the plus key itself, while "key shift++" is
// a modifier, the separator and then that key. "key A" reports SHIFT though no modifier is
// written. After "type" one space separates and the rest is text, so "type" with two spaces types
// a single space. A CR left at the end of a line is dropped.
const good_case good_cases[] = {
    {"", script_nothing, {}, {}},
    {"   ", script_nothing, {}, {}},
    {"# key a", script_nothing, {}, {}},
    {"key a", script_key, {0x1D61}, {0}},
    {"key A", script_key, {0x1D41}, {shift_held}},
    {"key +", script_key, {0x262B}, {shift_held}},
    {"key ESC", script_key, {0x001B}, {0}},
    {"key RETURN\r", script_key, {0x1C0D}, {0}},
    {"key BS", script_key, {0x0E08}, {0}},
    {"key TAB", script_key, {0x0F09}, {0}},
    {"key SPACE", script_key, {0x3420}, {0}},
    {"key ROLLUP", script_key, {0x3600}, {0}},
    {"key ROLLDOWN", script_key, {0x3700}, {0}},
    {"key UP", script_key, {0x3A00}, {0}},
    {"key HELP", script_key, {0x3F00}, {0}},
    {"key F10", script_key, {0x6B00}, {0}},
    {"key shift+RETURN", script_key, {0x1C0D}, {shift_held}},
    {"key ctrl+RETURN", script_key, {0x1C0D}, {ctrl_held}},
    {"key shift+ctrl+DOWN", script_key, {0x3D00}, {shift_held | ctrl_held}},
    {"key ctrl+w", script_key, {0x1117}, {ctrl_held}},
    {"key shift++", script_key, {0x262B}, {shift_held}},
    {"type a b", script_type, {0x1D61, 0x3420, 0x2D62}, {0, 0, 0}},
    {"type  ", script_type, {0x3420}, {0}},
    {utf8(u8"type ﾀｯ"), script_type, {0x10C0, 0x29AF}, {kana_locked, kana_locked | shift_held}},
    {"type \\~", script_type, {0x0D5C, 0x1A7E}, {0, shift_held}},
    {"wait 0", script_wait, {}, {}},
    {"wait 125", script_wait, {}, {}},
    {"snap first-screen_2", script_snap, {}, {}},
    {"key KANA", script_kana_lock, {}, {}},
};

TEST(KeyScriptLine, CommandsGiveTheirPresses) {
    for (const good_case& c : good_cases) {
        script_command command;
        std::string error;
        ASSERT_TRUE(parse_script_line(c.line, &command, &error)) << c.line << ": " << error;
        EXPECT_EQ(command.kind, c.kind) << c.line;
        // ASSERT rather than EXPECT: the loop below indexes keys by the expected count and would
        // run past the end of a shorter list.
        ASSERT_EQ(command.keys.size(), c.codes.size()) << c.line;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(command.keys[i].code, c.codes[i]) << c.line << " #" << i;
            EXPECT_EQ(command.keys[i].shift_state, c.states[i]) << c.line << " #" << i;
        }
    }
    // The table has no column for the seconds of a wait or the name of a snap, so these are
    // checked here.
    script_command command;
    std::string error;
    ASSERT_TRUE(parse_script_line("wait 125", &command, &error));
    EXPECT_EQ(command.seconds, 125);
    ASSERT_TRUE(parse_script_line("snap q1", &command, &error));
    EXPECT_EQ(command.text, "q1");
}

TEST(KeyScriptLine, BadLinesAreRefusedWithAReason) {
    // Includes near misses of good lines: a wrong case, a tab for the space, a number too large
    // for 64 bits, and a name that would leave the snapshot folder. The explicit length 6 keeps
    // the NUL after "key a", which a plain literal would lose, and the last line is one byte over
    // the limit.
    const std::string bad_lines[] = {
        "no such command", "key", "key ", "key ab", "key shift+", "key ENTER", "key a b", "key ctrl+ctrl+a",
        "type", "type ", utf8(u8"type あ"), "type \xff", "type \x01", "wait", "wait -1", "wait 1.5", "wait 12s",
        "wait 99999999999999999999", "snap", "snap a/b", "snap ../x", "snap a b", "Key a", "key\ta",
        std::string("key a\0", 6), std::string(script_line_limit + 1, 'k'),
    };
    for (const std::string& line : bad_lines) {
        script_command command;
        std::string error;
        EXPECT_FALSE(parse_script_line(line, &command, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// A regular file is checked whole before the program starts, and the message names the file,
// the line number and the line.
TEST(KeyScriptFile, FirstBadLineIsReportedWithFileAndLine) {
    temporary_folder folder("keys");
    std::string path = folder / "keys";
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::string text = "# a comment\n\nkey a\nno such command\nkey b\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // The write left the offset at the end of the file; without going back the reader would find
    // no lines.
    lseek(fd, 0, SEEK_SET);
    script_reader reader = script_reader_of(fd, path, 0);
    std::string error;
    EXPECT_FALSE(check_rest_of_script(reader, &error));
    // rfind from position 0 matches only at the start, so this is a prefix test. The comment and
    // the blank line count too, which makes the bad line number 4.
    EXPECT_EQ(error.rfind(path + ":4: no such command", 0), 0u) << error;

    // The check does not move the file; lines are read one at a time, the last without LF too.
    // Read ahead in blocks, the file is set past the lines taken for the program reading on.
    std::string line;
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(line, "# a comment");
    EXPECT_EQ(reader.line_number, 1);
    sync_script_reader(&reader);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 12);
    script_reader next = script_reader_of(fd, path, reader.line_number);
    EXPECT_FALSE(check_rest_of_script(next, &error));
    EXPECT_EQ(error.rfind(path + ":4: no such command", 0), 0u) << error;
    ASSERT_EQ(read_script_line(&next, &line), script_line_read);
    EXPECT_EQ(line, "");
    ASSERT_EQ(read_script_line(&next, &line), script_line_read);
    EXPECT_EQ(line, "key a");
    EXPECT_EQ(next.line_number, 3);
    close(fd);
}

// A line that does not end by the limit is cut off there without waiting for the rest, which
// may never come, and is an error.
TEST(KeyScriptFile, LineOverTheLimitIsCutOffWithoutWaitingForItsEnd) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const std::string endless(script_line_limit + 100, 'x');  // the writer stays open: no end
    // Nothing reads while this write runs, so the text has to fit in the pipe's buffer or the test
    // would hang.
    ASSERT_EQ(write(p[1], endless.data(), endless.size()), static_cast<ssize_t>(endless.size()));
    script_reader reader = script_reader_of(p[0], "pipe", 0);
    std::string line;
    // The cut-off piece still comes back as a line read; it is the parser that refuses it for its
    // length.
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(reader.line_number, 1);
    script_command command;
    std::string error;
    EXPECT_FALSE(parse_script_line(line, &command, &error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    close(p[0]);
    close(p[1]);

    // The longest line there may be, ended by CR LF, is still whole.
    std::string longest = "type " + std::string(script_line_limit - 5, 'a');
    // "type " takes five bytes, so the letters fill the line to exactly the limit. The CR and LF
    // must not count towards it.
    ASSERT_EQ(pipe(p), 0);
    std::string text = longest + "\r\nkey b\n";
    ASSERT_EQ(write(p[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(p[1]);
    reader = script_reader_of(p[0], "pipe", 0);
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_TRUE(parse_script_line(line, &command, &error)) << error;
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(line, "key b");
    close(p[0]);

    // A file is checked ahead up to its first over-long line, however long that line goes on.
    temporary_folder folder("keys");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened for reading.
    std::ofstream(folder / "keys") << "key a\n" << std::string(1 << 20, 'y');
    int fd = open((folder / "keys").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    reader = script_reader_of(fd, "keys", 0);
    EXPECT_FALSE(check_rest_of_script(reader, &error));
    EXPECT_EQ(error.rfind("keys:2: yyy", 0), 0u) << error.substr(0, 40);
    EXPECT_NE(error.find("too long"), std::string::npos);
    close(fd);
}

// Blank lines are skipped in blocks, and counted: the line numbers of what follows stay right,
// across blocks and in the descriptor handed on.
TEST(KeyScriptFile, BlankLinesAreSkippedAndCounted) {
    temporary_folder folder("keys");
    const size_t blanks = 200'000;  // more than one block
    std::ofstream(folder / "keys") << std::string(blanks, '\n') << "key a\n\n\nbad line\n";
    int fd = open((folder / "keys").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    script_reader reader = script_reader_of(fd, "keys", 0);
    std::string error, line;
    EXPECT_FALSE(check_rest_of_script(reader, &error));
    EXPECT_EQ(error.rfind("keys:" + std::to_string(blanks + 4) + ": bad line", 0), 0u) << error;
    skip_blank_lines(&reader);
    // The skip stops before "key a" without taking it, so the count equals the blank lines alone.
    EXPECT_EQ(reader.line_number, static_cast<int>(blanks));
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(line, "key a");
    skip_blank_lines(&reader);
    EXPECT_EQ(reader.line_number, static_cast<int>(blanks + 3));
    sync_script_reader(&reader);
    // After the blank lines come the 6 bytes of "key a" with its LF and two more LFs: 200008 bytes
    // in all. The read below shows that the reader can still be used after the sync.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(blanks + 8));
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(line, "bad line");
    close(fd);
}

// Closing the writing end is what completes "key b": with no LF, only the end of the pipe shows
// that the line is whole. Meeting the end afterwards is not a line, so the count stays at 2.
TEST(KeyScriptFile, LastLineWithoutLineEndIsStillRead) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    script_reader reader = script_reader_of(p[0], "pipe", 0);
    EXPECT_FALSE(script_line_ready(reader));  // nothing written yet: no wait for it
    ASSERT_EQ(write(p[1], "key a\nkey b", 11), 11);
    close(p[1]);
    std::string line;
    EXPECT_TRUE(script_line_ready(reader));
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(line, "key a");
    ASSERT_EQ(read_script_line(&reader, &line), script_line_read);
    EXPECT_EQ(line, "key b");
    EXPECT_EQ(read_script_line(&reader, &line), script_end);
    EXPECT_EQ(reader.line_number, 2);
    close(p[0]);
}

}  // namespace
