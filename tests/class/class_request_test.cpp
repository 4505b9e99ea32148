// The request fields the server reads besides a run, each bounded and checked.
#include <gtest/gtest.h>

#include "class/class_request.h"

// A reason comes with each refusal and with no acceptance, so `why` starts empty for every case
// and must still be empty exactly when the name passes. Forty-one ASCII letters are 41 bytes and
// too long, while SQL text is ordinary characters and passes.
TEST(ClassRequest, NamesAreShortUtf8WithoutControlCharacters) {
    struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"hana", true},          {"はな", true},          {"Robert'); DROP TABLE runs;--", true},
        {"", false},             {"   ", false},          {std::string(41, 'a'), false},
        {"a\nb", false},         {"\x1b[2J", false},      {"\xc3\x28", false},
        {"\xed\xa0\x80", false}, {"\xc0\xaf", false},     {"\x83\x4a", false},  // a surrogate, overlong, CP932
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(valid_name(c.name, nickname_max_bytes, &why), c.valid) << c.name;
        EXPECT_EQ(why.empty(), c.valid) << c.name;
    }
}

TEST(ClassRequest, CredentialsAndFormsAreReadStrictly) {
    std::string name, password, token;
    // The text decodes to class:pass:word. The split falls at the first colon, so a password may
    // hold colons and a class name may not.
    ASSERT_TRUE(basic_credentials("Basic Y2xhc3M6cGFzczp3b3Jk", &name, &password));
    EXPECT_EQ(name, "class");
    EXPECT_EQ(password, "pass:word");
    // Y2xhc3M lacks its padding, and with it decodes to "class", which has no colon to split at.
    for (const char* bad : {"Basic", "Basic !!!!", "Basic Y2xhc3M", "Bearer Y2xhc3M6cHc=", "Basic Y2xhc3M=",
                            "Basic =Y2x"})
        EXPECT_FALSE(basic_credentials(bad, &name, &password)) << bad;

    // A token is exactly 64 characters; one fewer is refused, and so are capitals.
    EXPECT_TRUE(bearer_token("Bearer " + std::string(64, 'f'), &token));
    EXPECT_FALSE(bearer_token("Bearer " + std::string(63, 'f'), &token));
    EXPECT_FALSE(bearer_token("Bearer " + std::string(64, 'F'), &token));

    std::map<std::string, std::string> fields;
    // In a form a plus is a space and %E3%81%AF is the three bytes of は. A field with nothing
    // after its equals sign is present and empty.
    ASSERT_TRUE(form_fields("learner=%E3%81%AF+na&x=", &fields));
    EXPECT_EQ(fields["learner"], "は na");
    EXPECT_EQ(fields["x"], "");
    // The same call takes a JSON object, whose values must be strings: the number 1 is refused
    // below.
    ASSERT_TRUE(form_fields(R"({"learner":"hana"})", &fields));
    EXPECT_EQ(fields["learner"], "hana");
    // A repeated field is refused, so neither value silently wins; an escape needs two hexadecimal
    // digits.
    for (const char* bad : {"learner", "a=1&a=2", "a=%E", "a=%zz", R"({"learner":1})", "{"})
        EXPECT_FALSE(form_fields(bad, &fields)) << bad;
    EXPECT_FALSE(form_fields(std::string(form_max_bytes + 1, 'a'), &fields));
}
