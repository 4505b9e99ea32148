// The hand-over's codec: each kind of field comes back as written, is taken once, and a value
// that does not read as asked is told apart from one that is absent, with its variable named.
#include "platform/system/hand_over.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(HandOver, EachKindComesBackAsWrittenAndIsTakenOnce) {
    std::string broken;
    hand_on_text("TEST_TEXT", "two lines\nwith blanks");
    // The value travels as an environment variable under a prefixed name, which is how a started
    // program inherits it.
    EXPECT_STREQ(std::getenv("RUDATYPE_HANDOVER_TEST_TEXT"), "two lines\nwith blanks");
    EXPECT_EQ(take_handed_text("TEST_TEXT").value_or(""), "two lines\nwith blanks");
    EXPECT_FALSE(take_handed_text("TEST_TEXT").has_value()) << "a program started later does not take it";

    int64_t n = 0;
    hand_on_number("TEST_NUMBER", -18014398509481984);
    // The value is -(2^54), exactly the lower bound, so the bounds themselves are allowed.
    EXPECT_EQ(take_handed_number("TEST_NUMBER", -(int64_t{1} << 54), 0, &n, &broken), handed_taken);
    EXPECT_EQ(n, -18014398509481984);
    // The old value would lie outside 0 to 1, so absent rather than broken shows that the first
    // take removed it.
    EXPECT_EQ(take_handed_number("TEST_NUMBER", 0, 1, &n, &broken), handed_absent);

    std::vector<int64_t> numbers;
    hand_on_numbers("TEST_NUMBERS", {4660, 0, 65535, 7});
    EXPECT_EQ(take_handed_numbers("TEST_NUMBERS", 0, 65535, &numbers, &broken), handed_taken);
    EXPECT_EQ(numbers, (std::vector<int64_t>{4660, 0, 65535, 7}));
    // An empty list is still a value: it is taken, not absent, and clears the four numbers left
    // from before.
    hand_on_numbers("TEST_NUMBERS", {});
    EXPECT_EQ(take_handed_numbers("TEST_NUMBERS", 0, 1, &numbers, &broken), handed_taken);
    EXPECT_TRUE(numbers.empty());

    // An environment string ends at its first zero byte, so these bytes can only survive in a text
    // form.
    const uint8_t bytes[] = {0x00, 0x7f, 0x80, 0xff, 0x1b};
    uint8_t back[sizeof bytes] = {};
    hand_on_bytes("TEST_BYTES", bytes, sizeof bytes);
    EXPECT_EQ(take_handed_bytes("TEST_BYTES", back, sizeof back, &broken), handed_taken);
    EXPECT_EQ(std::memcmp(bytes, back, sizeof bytes), 0);

    hand_on_number("TEST_NUMBER", 5);
    withdraw_handed("TEST_NUMBER");
    EXPECT_EQ(take_handed_number("TEST_NUMBER", 0, 9, &n, &broken), handed_absent);
}

TEST(HandOver, AValueThatDoesNotReadIsBrokenAndNamed) {
    struct broken_case {
        const char* text;
        int kind;  // 0: a number from 0 to 99, 1: numbers from 0 to 99, 2: two bytes
    };
    // Numbers are read strictly: no plus sign, no blanks around them, nothing outside 0 to 99 and
    // nothing too long for 64 bits. A list has exactly one blank between its numbers. Two bytes
    // need exactly four lowercase hex digits, so abc is too short, abcdef too long, and ABCD is
    // refused for its capitals.
    const broken_case cases[] = {
        {"", 0},  {"-", 0},     {"100", 0},   {"-1", 0},  {"+5", 0}, {" 5", 0},    {"5 ", 0},
        {"99999999999999999999999", 0},     {"1  2", 1}, {"1 x", 1}, {" 1", 1},    {"1 100", 1},
        {"abc", 2}, {"abcdef", 2}, {"ABCD", 2}, {"0g00", 2},
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set directly, so that texts the writing functions need not produce still reach the
        // readers.
        setenv("RUDATYPE_HANDOVER_TEST_BROKEN", c.text, 1);
        std::string broken;
        // 42 lies within 0 to 99 but is none of the texts, so a changed value would show.
        int64_t n = 42;
        std::vector<int64_t> numbers;
        uint8_t bytes[2];
        const handed_result got = c.kind == 0   ? take_handed_number("TEST_BROKEN", 0, 99, &n, &broken)
                                  : c.kind == 1 ? take_handed_numbers("TEST_BROKEN", 0, 99, &numbers, &broken)
                                                : take_handed_bytes("TEST_BROKEN", bytes, sizeof bytes, &broken);
        EXPECT_EQ(got, handed_broken);
        // The report is the whole assignment, name and text, even when the text is empty.
        EXPECT_EQ(broken, std::string("RUDATYPE_HANDOVER_TEST_BROKEN=") + c.text);
        EXPECT_EQ(n, 42) << "a broken number leaves the reader's value as it was";
        EXPECT_EQ(std::getenv("RUDATYPE_HANDOVER_TEST_BROKEN"), nullptr) << "taken even when broken";
    }
}

}  // namespace
