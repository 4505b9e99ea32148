/*
 * Keeps decaying tallies of questions, right answers and answer time for each character, and turns
 * them into a cautious accuracy that ranks characters and weights drills. add_run_weakness folds
 * one run at a time into the book, and counts_of passes a tally on to weakest_first. Decay is
 * applied as a run arrives, so adding runs out of order would weight them wrongly.
 */
#include "history/weakness.h"

#include <algorithm>
#include <cmath>

namespace {

// What the answers so far still count for when the character is asked in one run more.
const double run_decay = std::exp2(-1.0 / weakness_half_life_runs);

}  // namespace

double accuracy_lower_bound(double right, double asked) {
    // Written as a negation so that NaN also ends here, before the division.
    if (!(asked > 0)) return 0.0;
    const double n = asked;
    const double p = std::clamp(right, 0.0, asked) / n;
    const double z = weakness_confidence_z;
    const double z2 = z * z;
    const double centre = p + z2 / (2 * n);
    const double spread = z * std::sqrt(std::max(0.0, p * (1 - p) / n + z2 / (4 * n * n)));
    // For 2 right of 2 this gives (1.9604 - 0.9604) / 2.9208, about 0.34; 95 of 100 gives about
    // 0.89.
    return std::max(0.0, (centre - spread) / (1 + z2 / n));
}

std::vector<int> weakest_first(const std::vector<weakness_counts>& counts, int most) {
    std::vector<int> order;
    std::vector<double> bounds(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        if (!(counts[i].asked > 0)) continue;
        bounds[i] = accuracy_lower_bound(counts[i].right, counts[i].asked);
        order.push_back(static_cast<int>(i));
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (bounds[a] != bounds[b]) return bounds[a] < bounds[b];
        if (counts[a].mean_right_ms != counts[b].mean_right_ms) return counts[a].mean_right_ms > counts[b].mean_right_ms;
        if (counts[a].asked != counts[b].asked) return counts[a].asked > counts[b].asked;
        // std::sort is not stable, so the index settles full ties and keeps the order repeatable.
        return a < b;
    });
    if (most >= 0 && order.size() > static_cast<size_t>(most)) order.resize(static_cast<size_t>(most));
    return order;
}

double recent_accuracy(const character_weakness& c) {
    return c.asked > 0 ? std::clamp(c.right / c.asked, 0.0, 1.0) : 0.0;
}

double weakness_bound(const character_weakness& c) { return accuracy_lower_bound(c.right, c.asked); }

double mean_right_ms(const character_weakness& c) { return c.right > 0 ? c.right_ms / c.right : 0.0; }

void add_run_weakness(weakness_book& book, const run_record& run) {
    for (const character_result& r : run.characters) {
        // A damaged record's counts (negative, more right than asked) are taken at their bounds.
        const double asked = std::max<int32_t>(r.asked, 0);
        if (asked <= 0) continue;
        const double right = std::clamp<double>(r.right, 0, asked);
        const double ms = right > 0 ? std::max<double>(static_cast<double>(r.right_ms), 0) : 0;
        // The size before the push is the new entry's position, which keeps index and characters
        // in step.
        auto [at, added] = book.index.try_emplace(r.character, static_cast<int>(book.characters.size()));
        if (added) book.characters.push_back({r.character});
        character_weakness& c = book.characters[static_cast<size_t>(at->second)];
        // All three sums shrink by the same factor, about 0.794, so old answers lose weight
        // without shifting their own ratios: 8 asked, then 4 more, gives about 10.35.
        c.asked = c.asked * run_decay + asked;
        c.right = c.right * run_decay + right;
        c.right_ms = c.right_ms * run_decay + ms;
        c.answers += static_cast<int64_t>(asked);
    }
}

weakness_counts counts_of(const character_weakness& c) { return {c.asked, c.right, mean_right_ms(c)}; }

double drill_weight(const character_weakness& c) {
    // Squared, so that the weakest stand out from the merely middling.
    const double missed = 1 - weakness_bound(c);
    // A bound of 0.34 gives about 0.1 + 0.66 * 0.66 = 0.54.
    return weak_floor + missed * missed;
}
