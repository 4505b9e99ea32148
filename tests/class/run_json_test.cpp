// The run's JSON, as the learners' programs send it and the server reads it: what is written reads
// back the same, and what a drill cannot have written is refused with its reason.
#include <gtest/gtest.h>

#include "history/run_json.h"
#include "tests/class/class_fixture.h"

namespace {

// Compares field by field, with seconds exactly and the lists in order. The sizes are compared
// before the loops, so the indexes into b stay in range.
bool same(const run_record& a, const run_record& b) {
    if (a.id != b.id || a.started_utc != b.started_utc || a.utc_offset_minutes != b.utc_offset_minutes ||
        a.program != b.program || a.lesson != b.lesson || a.layout != b.layout || a.seconds != b.seconds ||
        a.keys != b.keys || a.characters.size() != b.characters.size())
        return false;
    for (size_t i = 0; i < a.characters.size(); ++i) {
        const character_result &x = a.characters[i], &y = b.characters[i];
        if (x.character != y.character || x.asked != y.asked || x.right != y.right || x.right_ms != y.right_ms ||
            x.instead.size() != y.instead.size())
            return false;
        for (size_t k = 0; k < x.instead.size(); ++k)
            if (x.instead[k].character != y.instead[k].character || x.instead[k].count != y.instead[k].count)
                return false;
    }
    return true;
}

TEST(RunJson, ARunReadsBackAsItWasWritten) {
    run_record run = sample_run(5);
    run.layout = run_layout::us101;
    // The quote, the backslash and the tab must be escaped in JSON, and the Japanese text must
    // come through as UTF-8.
    run.lesson = "ローマ字 \"quoted\" \\ and a tab\t";
    // 0.1 has no exact binary form, so it reads back equal only if enough digits are written.
    run.seconds = 0.1;
    run.characters[0].instead = {{"ﾁ", 7}, {"キ", 3}, {"◎", 1}};  // the order, most often first, kept
    run_record back;
    std::string why;
    ASSERT_TRUE(run_from_json(run_to_json(run), &back, &why)) << why;
    EXPECT_TRUE(same(run, back)) << run_to_json(run);
}

// Nearly every case is a good run with one piece changed, so the refusal can come from that piece
// alone. The rest are texts that are no run at all.
TEST(RunJson, WhatNoDrillWritesIsRefused) {
    std::string good = run_to_json(sample_run(1));
    // Replaces the first place where `from` stands. If it is not found the test fails there,
    // because the unchanged text is a valid run and would prove nothing about the case.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Several values sit just past a limit: 13 right of 12 asked, or a lesson one byte too long.
    // 18446744073709551615 is 2^64 - 1, more than a signed 64-bit number holds, and 1e999 is
    // beyond a double.
    struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{"},
        {"an array", "[]"},
        {"an id too short", with("\"id\":\"", "\"id\":\"0")},
        {"an id in capitals", with("00000000000000000000000000000001", "0000000000000000000000000000000A")},
        {"another program", with("\"ruda\"", "\"rudo\"")},
        {"another layout", with("\"JIS\"", "\"DVORAK\"")},
        {"a negative count", with("\"asked\":12", "\"asked\":-1")},
        {"right above asked", with("\"right\":10", "\"right\":13")},
        {"a fraction as a count", with("\"asked\":12", "\"asked\":12.5")},
        {"a count as text", with("\"asked\":12", "\"asked\":\"12\"")},
        {"a huge count", with("\"keys\":120", "\"keys\":18446744073709551615")},
        {"seconds not finite", with("\"seconds\":61.5", "\"seconds\":1e999")},
        {"a missing field", with("\"keys\":120,", "")},
        {"a typed instead of no count", with("{\"キ\":2}", "{\"キ\":0}")},
        {"an empty character", with("\"character\":\"カ\"", "\"character\":\"\"")},
        {"invalid UTF-8", with("-2 a", "\xc3\x28")},
        {"code page 932", with("-2 a", "\x83\x4a")},
        {"a lesson too long", with("-2 a", std::string(run_max_lesson_bytes + 1, 'a'))},
        {"too deep", std::string(100, '[') + std::string(100, ']')},
        {"too big", std::string(run_json_max_bytes + 1, ' ')},
    };
    for (const auto& c : cases) {
        run_record run;
        // Fresh for each case, so a reason left from the case before can't hide a refusal that
        // gives none.
        std::string why;
        EXPECT_FALSE(run_from_json(c.text, &run, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

}  // namespace
