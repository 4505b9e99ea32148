/*
 * Turns counts of questions and right answers into a cautious estimate of accuracy, and ranks
 * items by it; weakest_first calls accuracy_lower_bound once for each asked item before sorting.
 */
#include "rireki/weakness.h"

#include <algorithm>
#include <cmath>

double accuracy_lower_bound(int64_t right, int64_t asked) {
    if (asked <= 0) return 0.0;
    const double n = static_cast<double>(asked);
    const double p = static_cast<double>(std::clamp<int64_t>(right, 0, asked)) / n;
    const double z = weakness_confidence_z;
    const double z2 = z * z;
    const double centre = p + z2 / (2 * n);
    const double spread = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // Two right of two give about 0.34, while 95 of 100 give about 0.89. The max keeps rounding
    // from leaving a result below 0.
    return std::max(0.0, (centre - spread) / (1 + z2 / n));
}

std::vector<int> weakest_first(const std::vector<weakness_counts>& counts, int most) {
    std::vector<int> order;
    std::vector<double> bounds(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i].asked <= 0) continue;
        bounds[i] = accuracy_lower_bound(counts[i].right, counts[i].asked);
        order.push_back(static_cast<int>(i));
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (bounds[a] != bounds[b]) return bounds[a] < bounds[b];
        if (counts[a].asked != counts[b].asked) return counts[a].asked > counts[b].asked;
        // Indices differ, so no tie remains and the order is repeatable although std::sort is not
        // stable.
        return a < b;
    });
    if (most >= 0 && order.size() > static_cast<size_t>(most)) order.resize(static_cast<size_t>(most));
    return order;
}
