// The weakness figures: the lower bound of the Wilson interval, and the weakest first.
#include "rireki/weakness.h"

#include <gtest/gtest.h>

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

}  // namespace
