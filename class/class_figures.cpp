/*
 * Sums what runs recorded for a character into one figure and ranks the results. add_run_to_keys
 * is called for one run after another on the same map; weakest_keys then copies out the entries
 * with the lowest accuracy and leaves the map as it was.
 */
#include "class/class_figures.h"

#include <algorithm>

double characters_per_minute(int64_t right, double seconds) {
    return seconds > 0 ? static_cast<double>(right) * 60 / seconds : 0;
}

double accuracy(int64_t right, int64_t asked) { return asked > 0 ? static_cast<double>(right) / asked : 0; }

std::string key_figure::most_typed_instead() const {
    std::string best;
    int64_t most = 0;
    // A tie keeps the first in map order: "a" and "b" typed three times each give "a".
    for (const auto& [typed, count] : instead)
        if (count > most) {
            most = count;
            best = typed;
        }
    return best;
}

void add_run_to_keys(const run_record& run, std::map<std::string, key_figure>* keys) {
    for (const character_result& c : run.characters) {
        key_figure& k = (*keys)[c.character];
        k.character = c.character;
        k.asked += c.asked;
        k.right += c.right;
        k.right_ms += c.right_ms;
        for (const typed_instead& t : c.instead) k.instead[t.character] += t.count;
    }
}

std::vector<key_figure> weakest_keys(const std::map<std::string, key_figure>& keys, size_t count, int64_t min_asked) {
    std::vector<key_figure> out;
    for (const auto& [name, k] : keys)
        if (k.asked >= min_asked) out.push_back(k);
    // A stable sort, so equal accuracies such as 4 of 5 and 8 of 10 stay in map order.
    std::stable_sort(out.begin(), out.end(), [](const key_figure& a, const key_figure& b) {
        return accuracy(a.right, a.asked) < accuracy(b.right, b.asked);
    });
    if (out.size() > count) out.resize(count);
    return out;
}
