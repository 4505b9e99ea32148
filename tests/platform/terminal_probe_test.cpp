// The answers a terminal gives to the questions asked at the start, however its bytes arrive,
// told apart from the keys typed meanwhile.
#include "platform/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the bytes in chunks of piece, the last perhaps shorter, with the same pending and answers
// passed to each call, so a reply cut between chunks can still be put together: at piece 3,
// "\x1b[1;2R" arrives as "\x1b[1" and ";2R". What is still pending at the end is added to rest, so
// no held byte is lost. A piece of 0 would loop forever.
probe_answers read_in_pieces(const std::string& bytes, size_t piece, std::string* rest) {
    probe_answers answers = {};
    std::string pending;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const std::string part = bytes.substr(at, piece);
        read_probe_answers(reinterpret_cast<const uint8_t*>(part.data()), part.size(), &pending, &answers, rest);
    }
    *rest += pending;
    return answers;
}

TEST(TerminalProbe, AnswersAreReadWhereverTheBytesBreak) {
    struct answer_case {
        const char* name;
        std::string bytes;
        // Taken from the two cursor reports in order: column 2 means width_one, column 3
        // width_two, and column 9 leaves width_unknown.
        column_width ambiguous, kana;
        // A 4 among the device attributes means sixel: "?62;4;22c" has it, "?62;22c" does not.
        // That reply also sets finished.
        bool sixel, kitty, finished;
        std::string keys;
        // The reply gives height before width: "6;20;10t" is 10 wide and 20 high. Sizes of zero or
        // out of range leave both at 0.
        int cell_width = 0, cell_height = 0;
    };
    const answer_case cases[] = {
        {"tmux", "\x1b[1;2R\x1b[1;2R\x1b[?1;2c", width_one, width_one, false, false, true, ""},
        {"wide signs, sixels, the cell's size, keys between", "a\x1b[1;3Rb\x1b[1;2R\x1b[6;20;10t\x1b[?62;4;22c",
         width_two, width_one, true, false, true, "ab", 10, 20},
        {"kitty", "\x1b[1;2R\x1b[1;2R\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;22c", width_one, width_one, false, true,
         true, "", 8, 16},
        {"a terminal that refuses the graphics query", "\x1b[1;2R\x1b[1;2R\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?6c",
         width_one, width_one, false, false, true, ""},
        {"no answer but keys", "q\x1b[A", width_unknown, width_unknown, false, false, false, "q\x1b[A"},
        {"an odd column", "\x1b[1;9R\x1b[1;2R\x1b[?1c", width_unknown, width_one, false, false, true, ""},
        {"a cell of no size, and one larger than any", "\x1b[6;0;8t\x1b[6;16;99999t\x1b[?62;4c", width_unknown,
         width_unknown, true, false, true, ""},
        {"another report of the window is no key", "\x1b[8;26;80t\x1b[?62c", width_unknown, width_unknown, false, false,
         true, "\x1b[8;26;80t"},
    };
    for (const answer_case& c : cases)
        for (size_t piece : {size_t{1}, size_t{3}, c.bytes.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            // Must start empty for each run, since read_in_pieces appends to it.
            std::string rest;
            const probe_answers a = read_in_pieces(c.bytes, piece, &rest);
            EXPECT_EQ(a.ambiguous, c.ambiguous);
            EXPECT_EQ(a.half_kana, c.kana);
            EXPECT_EQ(a.sixel, c.sixel);
            EXPECT_EQ(a.kitty_graphics, c.kitty);
            EXPECT_EQ(a.finished, c.finished);
            EXPECT_EQ(a.cell_width, c.cell_width);
            EXPECT_EQ(a.cell_height, c.cell_height);
            EXPECT_EQ(rest, c.keys);
        }
}

TEST(TerminalProbe, TheQuestionsEndWithTheDeviceAttributes) {
    const std::string q = probe_questions();
    // The reply to this question marks the answers finished, so any question after it could be
    // answered too late.
    EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");
}

}  // namespace
