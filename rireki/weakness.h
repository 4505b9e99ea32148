// How weak a character is, from how often it was asked and typed right. A rate from a handful of
// questions says little: two right of two is no better sign than 95 of 100. So characters are
// judged by the lower bound of the Wilson score interval of their rate, which stays low until
// enough questions back it up.
#pragma once

#include <cstdint>
#include <vector>

// The interval's width: 1.96 standard deviations, a 95 % interval.
constexpr double weakness_confidence_z = 1.96;

// The lower bound of the Wilson interval of right / asked, from 0 to 1; 0 when nothing was asked.
// right is taken as at most asked and at least 0.
double accuracy_lower_bound(int64_t right, int64_t asked);

struct weakness_counts {
    int64_t asked;
    int64_t right;
};

// The indices of the counts that were asked at all, weakest first, at most `most` of them: the
// lowest bound first; on equal bounds the more often asked (the surer), then the lower index.
std::vector<int> weakest_first(const std::vector<weakness_counts>& counts, int most);
