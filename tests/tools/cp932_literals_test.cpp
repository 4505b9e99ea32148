// The rewritten literals hold exactly the bytes that g++'s own conversion gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/literals_fixture.h"

namespace {

// The loop variable is unsigned so that bytes from 0x80 up print as two digits. Two digits, a
// blank and the terminator fill the buffer exactly.
std::string hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", c);
        out += two;
    }
    return out;
}

TEST(Cp932Literals, RewrittenLiteralsHoldTheBytesOfGccsConversion) {
    const std::vector<std::string> by_gcc = literals_converted_by_gcc();
    const std::vector<std::string> rewritten = literals_rewritten();
    // This has to stop the test, since the loop indexes both lists by the size of the first.
    ASSERT_EQ(by_gcc.size(), rewritten.size());
    for (size_t i = 0; i < by_gcc.size(); ++i)
        EXPECT_EQ(hex(rewritten[i]), hex(by_gcc[i])) << "literal " << i << " of literals_fixture.cpp";
}

// Agreement alone would not show which encoding both use, so the first two characters are compared
// with fixed bytes, two for each.
TEST(Cp932Literals, BothAreCodePage932) {
    const std::string expected("\x8F\x80\x94\xF5", 4);  // 準備
    EXPECT_EQ(literals_converted_by_gcc()[0].substr(0, 4), expected);
    EXPECT_EQ(literals_rewritten()[0].substr(0, 4), expected);
}

}  // namespace
