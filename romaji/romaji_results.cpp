// The time and speed box, the missed-kana box, the result pages and the record of a romaji run.
#include "romaji/romaji_results.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drill/result_pages.h"
#include "drill/statistics_file.h"
#include "drill/time_and_speed.h"
#include "screen/boxes.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// The result pages have two blocks a page, so that the missed-kana box fits between them and
// the time and speed box.
constexpr int result_blocks = 2;
// Row 7 stays blank between heading and kana; without a miss the box shrinks to the heading row
// alone.
constexpr int missed_heading_row = 6, missed_row = 8;
constexpr int missed_width = 72;
constexpr int most_missed_kana = 5;
constexpr int keys_shown_per_kana = 2;

const char missed_heading[] = "間違いの多い仮名（×回数、代わりに打ったキー）";
const char no_miss[] = "間違いなし！　お見事です";

// The missed kana in the reproach's colours.
constexpr box_look missed_look = {5, 4, 3, colour_magenta, colour_red, colour_black};
constexpr int heading_colour = colour_cyan, no_miss_colour = colour_green, missed_colour = colour_white;

// Gives 0 for a run of no length instead of dividing by zero, and drops the fraction: 100 keys in
// 45 seconds are 133.3 a minute, shown as 133.
long long per_minute(int32_t n, double elapsed) {
    if (elapsed <= 0.0) return 0;
    double rate = static_cast<double>(n) / elapsed * 60.0;
    return rate < 0.0 ? 0 : static_cast<long long>(rate);
}

// Takes bytes for columns, which holds for Shift-JIS text, where a two-byte character fills two
// columns.
int centred(size_t bytes) { return centred_column(static_cast<int>(bytes)); }

// The keys typed instead at one kana, most often first, as display forms.
std::string keys_instead(const kana_score& score) {
    std::string keys;
    // Indexes of the keys already picked. Only the first shown entries are compared, so the zeros
    // after them don't rule out key 0.
    int taken[keys_shown_per_kana] = {};
    for (int shown = 0; shown < keys_shown_per_kana; ++shown) {
        int best = -1;
        for (int k = 0; k < keys_counted; ++k) {
            bool already = false;
            for (int t = 0; t < shown; ++t) already = already || taken[t] == k;
            // Strictly greater, so of two keys typed equally often the one with the lower
            // character code comes first.
            if (!already && score.instead[k] > 0 && (best < 0 || score.instead[k] > score.instead[best])) best = k;
        }
        // Fewer different wrong keys than places: stop, or -1 would be used as an index.
        if (best < 0) break;
        taken[shown] = best;
        char form[3];
        // Turns the index back into its character: 0x21 + 64 is 0x61, the letter a.
        display_form(static_cast<uint8_t>(first_key_counted + best), form);
        keys += form;
    }
    return keys;
}

void show_missed_box(const romaji_run* run) {
    std::string line = missed_kana_line(run, missed_width);
    const char* heading = line.empty() ? no_miss : missed_heading;
    // The box must hold the wider of the two lines, as either may be the longer one.
    size_t width = std::max(std::strlen(heading), line.size());
    // The right column is inclusive, hence the -1: 40 columns from column 20 end at 59.
    int left = centred(width), right = left + static_cast<int>(width) - 1;
    int bottom = line.empty() ? missed_heading_row : missed_row;
    draw_box({missed_heading_row, left, bottom, right, missed_look});
    set_text_colour(line.empty() ? no_miss_colour : heading_colour);
    set_text_position(missed_heading_row, centred(std::strlen(heading)));
    console_puts(heading);
    if (line.empty()) return;
    set_text_colour(missed_colour);
    set_text_position(missed_row, centred(line.size()));
    console_puts(line.c_str());
}

}  // namespace

// Only keys taken count towards the speed; missed keys lower the accuracy, and the speed only
// through the time they cost.
std::string romaji_speed_line(double elapsed, int32_t kana_typed, int32_t keys_taken, int32_t keys_missed) {
    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(elapsed, kana_typed, 1, time_text, speed_text);
    char rest[96];
    // Added as long long, so that two large 32-bit counts can't overflow.
    long long keys = static_cast<long long>(keys_taken) + keys_missed;
    // Without a key there is no share to work out, and dashes stand for it. Otherwise it is cut to
    // a whole number: 199 right of 200 gives 99 %, so 100 % appears only when nothing was missed.
    if (keys > 0)
        std::snprintf(rest, sizeof rest, "　%lld 打／分　正確さ：%lld %%", per_minute(keys_taken, elapsed),
                      100LL * keys_taken / keys);
    else
        std::snprintf(rest, sizeof rest, "　%lld 打／分　正確さ：---", per_minute(keys_taken, elapsed));
    return std::string(speed_text) + rest;
}

std::string missed_kana_line(const romaji_run* run, int width) {
    std::vector<int> missed;
    for (int i = 0; i < kana_code_span; ++i)
        if (run->scores[static_cast<size_t>(i)].typed.wrong > 0) missed.push_back(i);
    // Stable, so kana with equal misses stay in kana code order.
    std::stable_sort(missed.begin(), missed.end(), [run](int a, int b) {
        return run->scores[static_cast<size_t>(a)].typed.wrong > run->scores[static_cast<size_t>(b)].typed.wrong;
    });
    std::string line;
    int listed = 0;
    for (int i : missed) {
        if (listed == most_missed_kana) break;
        const kana_score& score = run->scores[static_cast<size_t>(i)];
        char form[3] = {};
        // A kana without a Shift-JIS form is passed over and takes none of the five places.
        if (!shift_jis_of_kana(static_cast<char16_t>(first_kana_code + i), form)) continue;
        char count[16];
        std::snprintf(count, sizeof count, "×%d", score.typed.wrong);
        std::string entry = std::string(form) + count + "（" + keys_instead(score) + "）";
        std::string next = line.empty() ? entry : line + "　" + entry;
        // Stops at the first entry that doesn't fit rather than trying shorter ones later, so no
        // kana is listed ahead of one missed more often.
        if (static_cast<int>(next.size()) > width) break;
        line = next;
        ++listed;
    }
    return line;
}

// Call it after end_romaji_run, which sets elapsed. The result pages come last because they wait
// for the key whose answer is returned.
int show_romaji_results(const romaji_run* run, const kana_pool& pool) {
    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(run->elapsed, run->kana_typed, 1, time_text, speed_text);
    std::string speeds = romaji_speed_line(run->elapsed, run->kana_typed, run->keys_taken, run->keys_missed);
    set_text_colour(colour_white);
    show_time_and_speed_texts(time_text, speeds.c_str());
    show_missed_box(run);
    return show_result_pages_of_forms(pool.forms.c_str(), static_cast<int>(pool.kana.size()), pool.tallies.data(),
                                      result_blocks);
}

// Needs the ended run too, for its elapsed time. The pool's forms and tallies must run in step,
// one two-byte form to each tally, as pool_of_run builds them.
int append_romaji_record(const char* file_name, const romaji_run* run, const kana_pool& pool) {
    return append_statistics_of_forms({"romaji", "run"}, file_name, pool.forms.c_str(),
                                      static_cast<int>(pool.kana.size()), pool.tallies.data(), run->elapsed,
                                      run->kana_typed, 1);
}
