#include "rireki/figures.h"

#include <algorithm>

namespace {

constexpr int64_t seconds_per_day = 86400;
constexpr int seconds_per_minute = 60;

// The first code point of a UTF-8 text, or 0.
uint32_t first_code_point(const std::string& text) {
    if (text.empty()) return 0;
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0u; };
    const uint32_t lead = byte(0);
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) return (lead & 0x1F) << 6 | (byte(1) & 0x3F);
    if ((lead & 0xF0) == 0xE0) return (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return 0;
}

// The kana and the signs of the kana keys: 、。「」 (U+3001-U+300D), ゛゜ (U+309B-U+309C), the
// katakana and ・ ー (U+30A1-U+30FC).
bool is_kana_code_point(uint32_t c) {
    return c == 0x3001 || c == 0x3002 || c == 0x300C || c == 0x300D || c == 0x309B || c == 0x309C ||
           (c >= 0x30A1 && c <= 0x30FC);
}

run_figures figures_of(const run_record& run) {
    run_figures r{true, run.started_utc, run.utc_offset_minutes, run.program, run.lesson, run.seconds, run.keys, 0, 0};
    for (const character_result& c : run.characters) {
        r.asked += c.asked;
        r.right += c.right;
    }
    return r;
}

bool later(const run_figures& a, const run_figures& b) { return !b.known || a.started_utc > b.started_utc; }

double speed_of(const run_figures& r) { return per_minute(r.right, r.seconds); }

character_figures& character_of(figures& f, const std::string& form) {
    auto [at, added] = f.character_index.try_emplace(form, static_cast<int>(f.characters.size()));
    if (added) f.characters.push_back({form, is_kana_form(form), 0, 0, 0, {}, {}});
    return f.characters[static_cast<size_t>(at->second)];
}

day_figures& day_of(figures& f, int32_t day) {
    auto [at, added] = f.day_index.try_emplace(day, static_cast<int>(f.days.size()));
    if (added) f.days.push_back({day, 0, 0, {}, {}, {}, {}});
    return f.days[static_cast<size_t>(at->second)];
}

void add_instead(std::vector<typed_instead>& into, const typed_instead& t) {
    for (typed_instead& known : into)
        if (known.character == t.character) {
            known.count += t.count;
            return;
        }
    into.push_back(t);
}

// Adds a character's day to its list; runs of one day mostly follow each other, so the last
// entry is the one to add to, and a day out of order is merged when the figures are finished.
void add_character_day(std::vector<character_day>& days, const character_day& d) {
    if (!days.empty() && days.back().day == d.day) {
        days.back().asked += d.asked;
        days.back().right += d.right;
        days.back().right_ms += d.right_ms;
    } else {
        days.push_back(d);
    }
}

}  // namespace

bool is_kana_form(const std::string& form) { return is_kana_code_point(first_code_point(form)); }

int32_t local_day(int64_t utc_seconds, int32_t utc_offset_minutes) {
    const int64_t local = utc_seconds + static_cast<int64_t>(utc_offset_minutes) * seconds_per_minute;
    // Rounded down, so that the seconds before 1970 fall on the days before.
    int64_t day = local / seconds_per_day;
    if (local % seconds_per_day < 0) --day;
    return static_cast<int32_t>(day);
}

double per_minute(int64_t count, double seconds) {
    return seconds > 0 ? static_cast<double>(count) * seconds_per_minute / seconds : 0.0;
}

double share_right(int64_t right, int64_t asked) {
    return asked > 0 ? static_cast<double>(right) / static_cast<double>(asked) : 0.0;
}

void add_run(figures& f, const run_record& run) {
    const int32_t day = local_day(run.started_utc, run.utc_offset_minutes);
    const double seconds = run.seconds > 0 ? run.seconds : 0;
    ++f.runs;
    f.seconds += seconds;

    int64_t asked_of_kind[kind_count] = {};
    int64_t right_of_kind[kind_count] = {};
    for (const character_result& c : run.characters) {
        character_figures& figures_of_character = character_of(f, c.character);
        const int kind = figures_of_character.kana ? kana_kind : letters_kind;
        asked_of_kind[kind] += c.asked;
        right_of_kind[kind] += c.right;
        figures_of_character.asked += c.asked;
        figures_of_character.right += c.right;
        figures_of_character.right_ms += c.right_ms;
        for (const typed_instead& t : c.instead) add_instead(figures_of_character.instead, t);
        add_character_day(figures_of_character.days, {day, c.asked, c.right, c.right_ms});
    }

    // The run's time and keys go to the kind it drilled most; its characters each to their own.
    const int kind = asked_of_kind[kana_kind] > asked_of_kind[letters_kind] ? kana_kind : letters_kind;
    day_figures& d = day_of(f, day);
    ++d.runs;
    d.seconds += seconds;
    d.kind_seconds[kind] += seconds;
    d.kind_keys[kind] += run.keys;
    for (int k = 0; k < kind_count; ++k) {
        d.kind_asked[k] += asked_of_kind[k];
        d.kind_right[k] += right_of_kind[k];
    }

    const run_figures r = figures_of(run);
    if (later(r, f.latest)) f.latest = r;
    if (r.seconds >= fastest_least_seconds && (!f.fastest.known || speed_of(r) > speed_of(f.fastest))) f.fastest = r;
    if (r.asked >= surest_least_asked &&
        (!f.surest.known || share_right(r.right, r.asked) > share_right(f.surest.right, f.surest.asked)))
        f.surest = r;
}

void finish_figures(figures& f) {
    std::sort(f.days.begin(), f.days.end(), [](const day_figures& a, const day_figures& b) { return a.day < b.day; });
    f.day_index.clear();
    for (size_t i = 0; i < f.days.size(); ++i) f.day_index.emplace(f.days[i].day, static_cast<int>(i));
    for (character_figures& c : f.characters) {
        std::stable_sort(c.instead.begin(), c.instead.end(),
                         [](const typed_instead& a, const typed_instead& b) { return a.count > b.count; });
        if (std::is_sorted(c.days.begin(), c.days.end(),
                           [](const character_day& a, const character_day& b) { return a.day < b.day; }))
            continue;
        std::vector<character_day> unordered = std::move(c.days);
        std::sort(unordered.begin(), unordered.end(),
                  [](const character_day& a, const character_day& b) { return a.day < b.day; });
        c.days.clear();
        for (const character_day& d : unordered) add_character_day(c.days, d);
    }
}

int32_t longest_streak(const figures& f) {
    int32_t longest = 0, streak = 0;
    for (size_t i = 0; i < f.days.size(); ++i) {
        streak = (i > 0 && f.days[i].day == f.days[i - 1].day + 1) ? streak + 1 : 1;
        longest = std::max(longest, streak);
    }
    return longest;
}

int32_t current_streak(const figures& f, int32_t today) {
    if (f.days.empty()) return 0;
    // Days after today (a clock set back) do not break the streak; they are left out.
    size_t i = f.days.size();
    while (i > 0 && f.days[i - 1].day > today) --i;
    if (i == 0 || f.days[i - 1].day < today - 1) return 0;
    int32_t streak = 1;
    for (; i > 1 && f.days[i - 2].day == f.days[i - 1].day - 1; --i) ++streak;
    return streak;
}

double seconds_on(const figures& f, int32_t day) {
    auto at = f.day_index.find(day);
    return at == f.day_index.end() ? 0.0 : f.days[static_cast<size_t>(at->second)].seconds;
}

std::vector<character_day> trend_of(const figures& f, const std::vector<int>& characters) {
    std::vector<character_day> all;
    for (int index : characters)
        for (const character_day& d : f.characters[static_cast<size_t>(index)].days) all.push_back(d);
    std::stable_sort(all.begin(), all.end(), [](const character_day& a, const character_day& b) { return a.day < b.day; });
    std::vector<character_day> merged;
    for (const character_day& d : all) add_character_day(merged, d);
    return merged;
}
