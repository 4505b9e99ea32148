// The weakness figures: the lower bound of the Wilson interval, the weakest first, and the
// recent answers weighed above the old.
#include "history/weakness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(AccuracyLowerBound, FewQuestionsAreTrustedLess) {
    struct case_row {
        int64_t right, asked;
        double bound;
    };
    // Worked out by hand from the interval's formula with z = 1.96.
    const case_row cases[] = {
        {0, 0, 0.0},        {2, 2, 0.34237},    {10, 10, 0.72246}, {95, 100, 0.88825},
        {0, 10, 0.0},       {1, 2, 0.09453},    {50, 100, 0.40383}, {999, 1000, 0.99436},
        {12, 10, 0.72246},  // more right than asked counts as all right
        {-3, 10, 0.0},      // and fewer than none as none
    };
    for (const case_row& c : cases)
        EXPECT_NEAR(accuracy_lower_bound(c.right, c.asked), c.bound, 1e-5) << c.right << " of " << c.asked;
}

TEST(AccuracyLowerBound, TwoOfTwoIsWeakerThanNinetyFiveOfAHundred) {
    EXPECT_LT(accuracy_lower_bound(2, 2), accuracy_lower_bound(95, 100));
    EXPECT_LT(accuracy_lower_bound(19, 20), accuracy_lower_bound(950, 1000));
}

TEST(WeakestFirst, OrdersByBoundThenByQuestionsAndLeavesOutTheUnasked) {
    const std::vector<weakness_counts> counts = {
        {100, 95},  // 0: sure and good
        {2, 2},     // 1: all right but only twice
        {0, 0},     // 2: never asked
        {10, 5},    // 3: weak
        {50, 0},    // 4: never right: bound 0, as 5, but asked more often, so surer
        {5, 0},     // 5
        {10, 5},    // 6: the same as 3: the lower index first
    };
    EXPECT_EQ(weakest_first(counts, 10), (std::vector<int>{4, 5, 3, 6, 1, 0}));
    EXPECT_EQ(weakest_first(counts, 2), (std::vector<int>{4, 5}));
    EXPECT_TRUE(weakest_first({}, 10).empty());
    EXPECT_TRUE(weakest_first({{0, 0}}, 10).empty());
}

TEST(WeakestFirst, TheSlowerIsWeakerOfTwoAsSure) {
    const std::vector<weakness_counts> counts = {{20, 18, 400}, {20, 18, 900}, {20, 18, 0}};
    EXPECT_EQ(weakest_first(counts, -1), (std::vector<int>{1, 0, 2}));
}

run_record run_of(const std::vector<character_result>& characters) {
    run_record run{};
    run.characters = characters;
    return run;
}

TEST(RecentAnswers, CountHalfAsMuchAfterTheHalfLife) {
    // Always wrong at first, then always right: after one half-life of runs the old answers
    // weigh half as much as all the new ones together would without decay.
    struct case_row {
        int wrong_runs, right_runs;
        double accuracy;  // worked out as the sums of the geometric weights
    };
    const double d = std::exp2(-1.0 / weakness_half_life_runs);
    const auto weights = [&](int from, int to) {  // the runs from..to-1 counted back from the latest
        double sum = 0;
        for (int i = from; i < to; ++i) sum += std::pow(d, i);
        return sum;
    };
    const case_row cases[] = {
        {1, 0, 0.0},
        {0, 3, 1.0},
        {5, 5, weights(0, 5) / weights(0, 10)},
        {20, 5, weights(0, 5) / weights(0, 25)},
        {5, 20, weights(0, 20) / weights(0, 25)},
    };
    for (const case_row& c : cases) {
        weakness_book book;
        for (int i = 0; i < c.wrong_runs; ++i) add_run_weakness(book, run_of({{"カ", 10, 0, 0, {}}}));
        for (int i = 0; i < c.right_runs; ++i) add_run_weakness(book, run_of({{"カ", 10, 10, 5000, {}}}));
        ASSERT_EQ(book.characters.size(), 1u);
        EXPECT_NEAR(recent_accuracy(book.characters[0]), c.accuracy, 1e-9) << c.wrong_runs << " then " << c.right_runs;
        EXPECT_EQ(book.characters[0].answers, 10 * (c.wrong_runs + c.right_runs));
        if (c.right_runs > 0) {
            EXPECT_NEAR(mean_right_ms(book.characters[0]), 500, 1e-9);
        }
    }
}

TEST(RecentAnswers, OnlyTheCharactersAskedAgeAndDamagedCountsAreBounded) {
    weakness_book book;
    add_run_weakness(book, run_of({{"カ", 10, 5, 4000, {}}, {"ａ", 10, 10, 3000, {}}}));
    for (int i = 0; i < 30; ++i) add_run_weakness(book, run_of({{"ａ", 10, 10, 3000, {}}}));
    add_run_weakness(book, run_of({{"ｂ", -4, 3, 100, {}}, {"ｃ", 5, 9, -100, {}}, {"ｄ", 0, 0, 0, {}}}));
    const character_weakness& ka = book.characters[book.index.at("カ")];
    EXPECT_DOUBLE_EQ(ka.asked, 10);  // asked in no later run, so not aged
    EXPECT_DOUBLE_EQ(recent_accuracy(ka), 0.5);
    EXPECT_EQ(book.index.count("ｂ"), 0u);  // never asked, however many right
    EXPECT_EQ(book.index.count("ｄ"), 0u);
    const character_weakness& c = book.characters[book.index.at("ｃ")];
    EXPECT_DOUBLE_EQ(recent_accuracy(c), 1.0);
    EXPECT_DOUBLE_EQ(mean_right_ms(c), 0.0);
    // The weak drill asks the half-right カ far more often than the always-right ａ.
    EXPECT_GT(drill_weight(ka), 4 * drill_weight(book.characters[book.index.at("ａ")]));
    EXPECT_GE(drill_weight(book.characters[book.index.at("ａ")]), weak_floor);
}

}  // namespace
