#include "rireki/figures.h"

#include <algorithm>
#include <limits>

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

// The entry of day in a list of the latest days, kept in order and at most kept_days long; null
// when the day is older than every day the list keeps. Runs mostly come in order, so the place
// is looked for from the end.
template <typename entry>
entry* latest_day_entry(std::vector<entry>& list, int32_t day, const entry& empty) {
    size_t at = list.size();
    while (at > 0 && list[at - 1].day > day) --at;
    if (at > 0 && list[at - 1].day == day) return &list[at - 1];
    if (list.size() >= kept_days) {
        if (at == 0) return nullptr;
        list.erase(list.begin());
        --at;
    }
    return &*list.insert(list.begin() + static_cast<long>(at), empty);
}

void add_instead(std::vector<typed_instead>& into, const typed_instead& t) {
    for (typed_instead& known : into)
        if (known.character == t.character) {
            // Summed over years of runs the count stays within its 32 bits, at their top.
            const int64_t sum = static_cast<int64_t>(known.count) + t.count;
            known.count = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
            return;
        }
    into.push_back(t);
}

void add_character_day(std::vector<character_day>& days, const character_day& d) {
    character_day* kept = latest_day_entry(days, d.day, {d.day, 0, 0, 0});
    if (!kept) return;
    kept->asked += d.asked;
    kept->right += d.right;
    kept->right_ms += d.right_ms;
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
    // A damaged record's time (negative, not a number, longer than a run can be) counts as none.
    const double seconds = run.seconds > 0 && run.seconds <= longest_run_seconds ? run.seconds : 0;
    ++f.runs;
    f.seconds += seconds;
    add_run_weakness(f.weakness, run);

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
    if (f.practised.empty() || f.practised.back() != day) f.practised.push_back(day);
    if (day_figures* d = latest_day_entry(f.days, day, {day, 0, 0, {}, {}, {}, {}})) {
        ++d->runs;
        d->seconds += seconds;
        d->kind_seconds[kind] += seconds;
        d->kind_keys[kind] += run.keys;
        for (int k = 0; k < kind_count; ++k) {
            d->kind_asked[k] += asked_of_kind[k];
            d->kind_right[k] += right_of_kind[k];
        }
    }

    run_figures r = figures_of(run);
    r.seconds = seconds;
    if (later(r, f.latest)) f.latest = r;
    if (r.seconds >= fastest_least_seconds && (!f.fastest.known || speed_of(r) > speed_of(f.fastest))) f.fastest = r;
    if (r.asked >= surest_least_asked &&
        (!f.surest.known || share_right(r.right, r.asked) > share_right(f.surest.right, f.surest.asked)))
        f.surest = r;
}

void finish_figures(figures& f) {
    std::sort(f.practised.begin(), f.practised.end());
    f.practised.erase(std::unique(f.practised.begin(), f.practised.end()), f.practised.end());
    for (character_figures& c : f.characters)
        std::stable_sort(c.instead.begin(), c.instead.end(),
                         [](const typed_instead& a, const typed_instead& b) { return a.count > b.count; });
}

int32_t longest_streak(const figures& f) {
    const std::vector<int32_t>& days = f.practised;
    int32_t longest = 0, streak = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        streak = (i > 0 && days[i] == days[i - 1] + 1) ? streak + 1 : 1;
        longest = std::max(longest, streak);
    }
    return longest;
}

int32_t current_streak(const figures& f, int32_t today) {
    const std::vector<int32_t>& days = f.practised;
    // Days after today (a clock set back) do not break the streak; they are left out.
    size_t i = days.size();
    while (i > 0 && days[i - 1] > today) --i;
    if (i == 0 || days[i - 1] < today - 1) return 0;
    int32_t streak = 1;
    for (; i > 1 && days[i - 2] == days[i - 1] - 1; --i) ++streak;
    return streak;
}

double seconds_on(const figures& f, int32_t day) {
    for (const day_figures& d : f.days)
        if (d.day == day) return d.seconds;
    return 0.0;
}

std::vector<character_day> trend_of(const figures& f, const std::vector<int>& characters) {
    std::vector<character_day> all;
    for (int index : characters)
        for (const character_day& d : f.characters[static_cast<size_t>(index)].days) all.push_back(d);
    std::stable_sort(all.begin(), all.end(), [](const character_day& a, const character_day& b) { return a.day < b.day; });
    std::vector<character_day> merged;
    for (const character_day& d : all) {
        if (merged.empty() || merged.back().day != d.day) merged.push_back({d.day, 0, 0, 0});
        merged.back().asked += d.asked;
        merged.back().right += d.right;
        merged.back().right_ms += d.right_ms;
    }
    // A key's characters each keep their latest days; the key's latest are among them.
    if (merged.size() > kept_days) merged.erase(merged.begin(), merged.end() - static_cast<long>(kept_days));
    return merged;
}
