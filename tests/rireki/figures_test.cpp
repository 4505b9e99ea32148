// The figures of the history program's pages, from tables of runs.
#include "rireki/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int64_t day_seconds = 86400;

// The test's literals are code page 932, as the programs' are; the history speaks UTF-8.
std::string u8_text(const char8_t* text) { return reinterpret_cast<const char*>(text); }
// Minutes ahead of UTC, nine hours, in the unit of a run's utc_offset_minutes.
constexpr int32_t japan = 540;

// A run on local day `day` (Japan time) at hour, of the characters given.
run_record run_on(int32_t day, int hour, double seconds, int64_t keys, std::vector<character_result> characters) {
    // The braces zero the fields not set below, so figures never depend on leftover memory.
    run_record run{};
    run.id = "run";
    run.utc_offset_minutes = japan;
    // Local time goes back to UTC by taking off the offset. An hour before 9 thus falls on the UTC
    // day before: day 101 at hour 8 is 3600 seconds short of UTC day 101, yet must still count as
    // local day 101.
    run.started_utc = static_cast<int64_t>(day) * day_seconds + hour * 3600 - japan * 60;
    run.program = "ruda";
    run.lesson = "lhj";
    run.layout = run_layout::jis;
    run.seconds = seconds;
    run.keys = keys;
    run.characters = std::move(characters);
    return run;
}

// Takes the runs in the order given, which the tests on order rely on, and finishes once after the
// last run. The tests read figures of runs only after that step.
figures figures_of(const std::vector<run_record>& runs) {
    figures f;
    for (const run_record& run : runs) add_run(f, run);
    finish_figures(f);
    return f;
}

TEST(LocalDay, CountsInTheRunsOwnLocalTime) {
    struct case_row {
        int64_t utc;
        int32_t offset;
        int32_t day;
    };
    // The day must be rounded down, not toward zero. 3600 seconds at offset -120 is -3600 local,
    // and plain integer division by 86400 would give day 0 instead of -1.
    const case_row cases[] = {
        {0, 0, 0},
        {day_seconds - 1, 0, 0},
        {day_seconds - 1, japan, 1},           // 08:59:59 in Japan on day 1
        {15 * 3600 - 1, japan, 0},             // 23:59:59 in Japan, day 0
        {15 * 3600, japan, 1},                 // midnight in Japan
        {-1, 0, -1},                           // before 1970 falls on the day before
        {3600, -120, -1},                      // two hours behind UTC
        {741880980, 0, 8586},                  // 1993-07-05
    };
    for (const case_row& c : cases) EXPECT_EQ(local_day(c.utc, c.offset), c.day) << c.utc << " " << c.offset;
}

TEST(KanaForm, TellsKanaAndKanaSignsFromLettersAndKeys) {
    // The signs written on kana keys count as kana too. The wide space, plain ASCII and the empty
    // string do not.
    const std::pair<std::string, bool> cases[] = {
        {u8_text(u8"カ"), true},  {u8_text(u8"ァ"), true},  {u8_text(u8"ー"), true},  {u8_text(u8"゛"), true},   {u8_text(u8"。"), true},  {u8_text(u8"「"), true},
        {u8_text(u8"・"), true},  {u8_text(u8"ａ"), false}, {u8_text(u8"Ａ"), false}, {u8_text(u8"１"), false}, {u8_text(u8"■"), false}, {u8_text(u8"※"), false},
        {u8_text(u8"◎"), false}, {u8_text(u8"★"), false}, {"", false},    {"a", false},  {u8_text(u8"　"), false},
    };
    for (const auto& [form, kana] : cases) EXPECT_EQ(is_kana_form(form), kana) << form;
}

TEST(Streaks, CountDaysInARowEndingTodayOrYesterday) {
    // Days 10, 11, 12, then 14, 15; given out of order.
    std::vector<run_record> runs;
    // Day 15 comes twice and must count once, so six runs make five days.
    for (int32_t day : {14, 10, 12, 11, 15, 15}) runs.push_back(run_on(day, 10, 60, 10, {}));
    const figures f = figures_of(runs);
    EXPECT_EQ(f.days.size(), 5u);
    EXPECT_EQ(longest_streak(f), 3);
    // On 16 nothing has been practised yet, but the streak of 14 and 15 still stands because
    // yesterday had a run; on 17 it is lost. For 12 and 13 the later days 14 and 15 must not
    // disturb the count of 10 to 12.
    const std::pair<int32_t, int32_t> today_and_streak[] = {{15, 2}, {16, 2}, {17, 0}, {12, 3}, {13, 3}, {9, 0}};
    for (const auto& [today, streak] : today_and_streak) EXPECT_EQ(current_streak(f, today), streak) << today;
    EXPECT_EQ(longest_streak(figures{}), 0);
    EXPECT_EQ(current_streak(figures{}, 15), 0);
}

TEST(AddRun, SumsDaysByKindAndCharactersOverRuns) {
    // The first run asks both カ and ａ, so it shows the two ways of counting: its 120 seconds and
    // 30 keys go whole to one kind, while its questions are split by character.
    const std::vector<run_record> runs = {
        run_on(100, 9, 120, 30, {{u8_text(u8"カ"), 10, 8, 4000, {{u8_text(u8"キ"), 2}}}, {u8_text(u8"ａ"), 2, 2, 500, {}}}),
        run_on(100, 23, 60, 12, {{u8_text(u8"ａ"), 8, 6, 3000, {{u8_text(u8"ｓ"), 1}, {u8_text(u8"ｑ"), 1}}}}),
        run_on(101, 8, 90, 20, {{u8_text(u8"カ"), 6, 6, 2400, {}}, {u8_text(u8"ａ"), 4, 3, 900, {{u8_text(u8"ｑ"), 1}}}}),
    };
    const figures f = figures_of(runs);
    EXPECT_EQ(f.runs, 3);
    EXPECT_DOUBLE_EQ(f.seconds, 270);
    ASSERT_EQ(f.days.size(), 2u);

    // Day 100: a kana run (its time and keys to kana) and a letter run; the characters each
    // count to their own kind.
    const day_figures& first = f.days[0];
    EXPECT_EQ(first.day, 100);
    EXPECT_EQ(first.runs, 2);
    EXPECT_DOUBLE_EQ(first.kind_seconds[kana_kind], 120);
    EXPECT_DOUBLE_EQ(first.kind_seconds[letters_kind], 60);
    EXPECT_EQ(first.kind_keys[kana_kind], 30);
    EXPECT_EQ(first.kind_keys[letters_kind], 12);
    EXPECT_EQ(first.kind_asked[kana_kind], 10);
    EXPECT_EQ(first.kind_right[kana_kind], 8);
    // 2 from the kana run and 8 from the letter run.
    EXPECT_EQ(first.kind_asked[letters_kind], 10);
    EXPECT_EQ(first.kind_right[letters_kind], 8);
    EXPECT_DOUBLE_EQ(seconds_on(f, 100), 180);
    // A day without runs gives zero and is no error.
    EXPECT_DOUBLE_EQ(seconds_on(f, 99), 0);

    ASSERT_EQ(f.characters.size(), 2u);
    // Positions in characters are looked up through character_index, so the test does not depend
    // on the order they are stored in.
    const character_figures& a = f.characters[static_cast<size_t>(f.character_index.at(u8_text(u8"ａ")))];
    EXPECT_FALSE(a.kana);
    // Summed over the three runs: 2 + 8 + 4 asked, 2 + 6 + 3 right, and 500 + 3000 + 900 ms.
    EXPECT_EQ(a.asked, 14);
    EXPECT_EQ(a.right, 11);
    EXPECT_EQ(a.right_ms, 4400);
    // ｑ twice, ｓ once: the most often first.
    ASSERT_EQ(a.instead.size(), 2u);
    EXPECT_EQ(a.instead[0].character, u8_text(u8"ｑ"));
    EXPECT_EQ(a.instead[0].count, 2);
    ASSERT_EQ(a.days.size(), 2u);
    // Both runs of day 100 share one entry, 2 + 8 asked; day 101 has its own.
    EXPECT_EQ(a.days[0].asked, 10);
    EXPECT_EQ(a.days[1].right_ms, 900);
}

TEST(AddRun, RunsOutOfOrderGiveTheSameDaysAndLatest) {
    const std::vector<run_record> in_order = {
        run_on(5, 9, 100, 10, {{u8_text(u8"カ"), 4, 3, 900, {}}}),
        run_on(6, 9, 100, 10, {{u8_text(u8"カ"), 5, 5, 1000, {}}}),
        run_on(7, 9, 100, 10, {{u8_text(u8"カ"), 6, 4, 1100, {}}}),
    };
    // The newest run comes first, so the later ones must be put in before days already there.
    const std::vector<run_record> shuffled = {in_order[2], in_order[0], in_order[1]};
    const figures a = figures_of(in_order), b = figures_of(shuffled);
    ASSERT_EQ(b.characters.size(), 1u);
    ASSERT_EQ(b.characters[0].days.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b.characters[0].days[i].day, a.characters[0].days[i].day);
        EXPECT_EQ(b.characters[0].days[i].asked, a.characters[0].days[i].asked);
        EXPECT_EQ(b.days[i].day, a.days[i].day);
    }
    // The latest run is the one with the greatest start time, not the one added last.
    EXPECT_EQ(b.latest.started_utc, in_order[2].started_utc);
    EXPECT_EQ(a.latest.started_utc, in_order[2].started_utc);
}

TEST(AddRun, TheBestRunsNeedEnoughTimeAndQuestions) {
    const std::vector<run_record> runs = {
        // Fastest of all, but too short to count; enough questions, but less sure than the next.
        run_on(1, 9, 10, 50, {{u8_text(u8"ａ"), 60, 50, 1000, {}}}),
        // 40 right a minute over two minutes; 80 asked.
        run_on(2, 9, 120, 100, {{u8_text(u8"ａ"), 80, 80, 1000, {}}}),
        // Faster, 45 a minute, but less sure; all right but only 45 asked, too few.
        run_on(3, 9, 60, 60, {{u8_text(u8"ａ"), 45, 45, 1000, {}}}),
    };
    const figures f = figures_of(runs);
    ASSERT_TRUE(f.fastest.known);
    // Speed is right answers per minute: 45 in 60 seconds beats 80 in 120. The first run would
    // lead with 50 in 10 seconds, 300 a minute, if its length were not checked. The start time
    // tells which run was chosen.
    EXPECT_EQ(f.fastest.started_utc, runs[2].started_utc);
    ASSERT_TRUE(f.surest.known);
    EXPECT_EQ(f.surest.started_utc, runs[1].started_utc);
    EXPECT_DOUBLE_EQ(per_minute(f.fastest.right, f.fastest.seconds), 45);
    // With no time or no questions the rates are 0, not a division by zero.
    EXPECT_DOUBLE_EQ(per_minute(10, 0), 0);
    EXPECT_DOUBLE_EQ(share_right(3, 0), 0);
}

TEST(AddRun, KeepsTheLatestDaysOnlyInWhateverOrderTheRunsCome) {
    // Twelve days more than are kept, so the twelve oldest must drop out.
    const int32_t first_day = 1000, day_count = static_cast<int32_t>(kept_days) + 12;
    std::vector<run_record> forward, backward;
    for (int32_t day = first_day; day < first_day + day_count; ++day)
        forward.push_back(run_on(day, 9, 60, 10, {{u8_text(u8"カ"), 2, 1, 500, {}}}));
    // Newest first is the harder order: the oldest days arrive when the list is already full, and
    // must not push out newer ones.
    backward.assign(forward.rbegin(), forward.rend());
    for (const std::vector<run_record>* runs : {&forward, &backward}) {
        const figures f = figures_of(*runs);
        // The practised days are not cut to kept_days. The longest streak below spans all of them,
        // which the shortened day list could not show.
        EXPECT_EQ(f.practised.size(), static_cast<size_t>(day_count));
        ASSERT_EQ(f.days.size(), kept_days);
        EXPECT_EQ(f.days.front().day, first_day + day_count - static_cast<int32_t>(kept_days));
        EXPECT_EQ(f.days.back().day, first_day + day_count - 1);
        ASSERT_EQ(f.characters[0].days.size(), kept_days);
        EXPECT_EQ(f.characters[0].days.front().day, f.days.front().day);
        // The counts over all days stay whole.
        EXPECT_EQ(f.characters[0].asked, 2 * day_count);
        EXPECT_EQ(longest_streak(f), day_count);
    }
}

TEST(AddRun, ADamagedTimeCountsAsNone) {
    // 1e300 is positive and finite, so testing for those alone would let it through. A single NaN
    // added to a sum would make the whole sum NaN.
    for (double seconds : {-5.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        const figures f = figures_of({run_on(1, 9, seconds, 10, {{u8_text(u8"ａ"), 60, 60, 1000, {}}}),
                                      run_on(1, 10, 90, 10, {{u8_text(u8"ａ"), 60, 60, 1000, {}}})});
        EXPECT_DOUBLE_EQ(f.seconds, 90) << seconds;
        EXPECT_DOUBLE_EQ(f.days[0].seconds, 90) << seconds;
        // Building the sound run again with the same day and hour gives its start time, which
        // shows that the damaged run did not win.
        EXPECT_EQ(f.fastest.started_utc, run_on(1, 10, 90, 10, {}).started_utc) << seconds;
    }
}

TEST(TrendOf, SumsTheCharactersOfAKeyDayByDay) {
    const std::vector<run_record> runs = {
        run_on(1, 9, 60, 10, {{u8_text(u8"カ"), 4, 3, 900, {}}}),
        run_on(2, 9, 60, 10, {{u8_text(u8"ヵ"), 2, 1, 500, {}}}),
        run_on(2, 10, 60, 10, {{u8_text(u8"カ"), 5, 5, 1000, {}}}),
    };
    const figures f = figures_of(runs);
    // The large and the small カ are separate characters in the figures; the trend joins them by
    // their indices.
    const std::vector<character_day> trend =
        trend_of(f, {f.character_index.at(u8_text(u8"カ")), f.character_index.at(u8_text(u8"ヵ"))});
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_EQ(trend[0].day, 1);
    EXPECT_EQ(trend[0].asked, 4);
    EXPECT_EQ(trend[1].day, 2);
    // Day 2 adds both characters: 2 + 5 asked, 1 + 5 right, 500 + 1000 ms. Day 1 has only the
    // large one.
    EXPECT_EQ(trend[1].asked, 7);
    EXPECT_EQ(trend[1].right, 6);
    EXPECT_EQ(trend[1].right_ms, 1500);
    EXPECT_TRUE(trend_of(f, {}).empty());
}

}  // namespace
