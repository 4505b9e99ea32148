// A run as it crosses between a program and the page: read back whole, one run after another,
// and refused when damaged.
#include <gtest/gtest.h>

#include "history/history_export.h"
#include "history/run_fields.h"
#include "tests/history/same_run.h"

namespace {

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Values that a careless format would lose: a negative offset, a lesson with a comma, quotes and a
// line feed, seconds without an exact binary form, and a count of keys past 32 bits.
run_record sample_run() {
    return {"0123456789abcdef0123456789abcdef",
            741880980,
            -210,
            "romaji",
            utf8(u8"かな, \"第一\"\n課"),
            run_layout::us101,
            95.1,
            1234567890123,
            {{utf8(u8"ｖ"), 2, 1, 480, {{utf8(u8"ｑ"), 1}}}, {utf8(u8"■"), 1, 0, 0, {}}}};
}

TEST(RunFields, RunsReadBackWholeOneAfterAnother) {
    run_record first = sample_run();
    run_record second = sample_run();
    second.id = "second";
    second.layout = run_layout::jis;
    // A third needs 17 significant digits to read back as the same double, and expect_same allows
    // no tolerance.
    second.seconds = 1.0 / 3;
    second.characters.clear();
    std::string text = run_fields(first) + run_fields(second);
    // Each successful read moves this to the end of its run, which is where the next run starts.
    size_t at = 0;
    // Used for both runs on purpose: the second has no characters, so those of the first must be
    // cleared and not kept.
    run_record read;
    ASSERT_TRUE(read_run_fields(text, &at, &read));
    expect_same(read, first);
    ASSERT_TRUE(read_run_fields(text, &at, &read));
    expect_same(read, second);
    EXPECT_EQ(at, text.size());
    // The last field is the CSV rows the page offers, as the exporter writes them.
    std::string rows = csv_rows(first);
    EXPECT_EQ(run_fields(first).substr(run_fields(first).size() - rows.size()), rows);
}

TEST(RunFields, DamagedRunsAreRefusedAndNothingIsTaken) {
    std::string whole = run_fields(sample_run());
    // Field by field, in the order written: id, start, offset, program, lesson, layout, seconds, keys.
    auto with_field = [&](int index, const std::string& value) {
        // A field is its length, a colon and the value, so the fields before the wanted one are
        // stepped over by their lengths. The new value gets a matching length, as in 4:1441, so
        // that only the value is wrong.
        size_t at = 0;
        for (int i = 0; i < index; ++i) {
            size_t colon = whole.find(':', at);
            at = colon + 1 + std::stoul(whole.substr(at, colon - at));
        }
        size_t colon = whole.find(':', at);
        size_t end = colon + 1 + std::stoul(whole.substr(at, colon - at));
        return whole.substr(0, at) + std::to_string(value.size()) + ":" + value + whole.substr(end);
    };
    // 1441 is one more than the 1440 minutes of a day. 0000000001 would be a length of 1 if it
    // were read as a number, so here it is the count of digits that is refused.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"a length past the end", "99999:" + whole},
        {"a length that is no number", "x:" + whole},
        {"a length of too many digits", "0000000001:x" + whole},
        {"nothing", ""},
        {"no id", with_field(0, "")},
        {"a start that is no number", with_field(1, "soon")},
        {"a start past 64 bits", with_field(1, "99999999999999999999")},
        {"an offset of more than a day", with_field(2, "1441")},
        {"a layout of neither kind", with_field(5, "QWERTZ")},
        {"seconds that are not finite", with_field(6, "inf")},
        {"keys with text after them", with_field(7, "12 keys")},
        {"characters that are no JSON of them", with_field(8, "[[")},
    };
    for (const auto& [what, text] : cases) {
        size_t at = 0;
        run_record read;
        EXPECT_FALSE(read_run_fields(text, &at, &read)) << what;
        // The position must not move on a refusal, not even past fields that were in order.
        EXPECT_EQ(at, 0u) << what;
    }
}

}  // namespace
