/*
 * Times kana during a run and turns the run into a history record. The run's log is indexed by
 * kana code, counted from first_kana_code, while the record follows the order of the pool, so the
 * log is copied and its times and mistyped keys are rearranged to match.
 */
#include "romaji/romaji_history.h"

#include <algorithm>

#include "drill/drill_history.h"
#include "history/cp932_text.h"
#include "history/run_log.h"
#include "romaji/courses.h"

void time_kana_typed(romaji_run* run, size_t first_kana, size_t kana_count) {
    if (kana_count == 0) return;
    int64_t now = monotonic_ms();
    int64_t ms = now - run->log.mark_ms;
    // The mark moves only when a kana is completed, so time spent on missed keys counts towards
    // the next kana completed.
    run->log.mark_ms = now;
    const kana_text& reading = run->judge.reading;
    for (size_t i = first_kana; i < first_kana + kana_count && i < reading.size(); ++i) {
        // The first kana takes the remainder, so the shares add up to ms: 301 ms over two kana
        // gives 151 and 150.
        int64_t share = ms / static_cast<int64_t>(kana_count) + (i == first_kana ? ms % static_cast<int64_t>(kana_count) : 0);
        if (reading[i] >= first_kana_code && reading[i] <= last_kana_code)
            note_right_answer(&run->log, static_cast<size_t>(reading[i] - first_kana_code), share);
    }
}

run_record romaji_history_record(const romaji_run& run, const kana_pool& pool, double elapsed) {
    std::vector<character_count> counts;
    run_log by_pool = run.log;
    by_pool.right_ms.clear();
    by_pool.instead.clear();
    for (size_t i = 0; i < pool.kana.size(); ++i) {
        const tally& t = pool.tallies[i];
        counts.push_back({utf8_of_cp932(std::string_view(pool.forms.data() + 2 * i, 2)), t.correct + t.wrong, t.correct});
        size_t code = static_cast<size_t>(pool.kana[i] - first_kana_code);
        // A kana the log has no entry for gets 0, keeping entry i of each list on the same kana.
        by_pool.right_ms.push_back(code < run.log.right_ms.size() ? run.log.right_ms[code] : 0);
        std::vector<typed_instead> instead;
        if (code < run.scores.size())
            for (int k = 0; k < keys_counted; ++k)
                if (int32_t n = run.scores[code].instead[k]) instead.push_back({typed_form(static_cast<uint8_t>(first_key_counted + k)), n});
        by_pool.instead.push_back(std::move(instead));
    }
    std::string course = run.course >= 0 && run.course < course_count ? courses[run.course].name : "";
    run_facts facts{"romaji", utf8_of_cp932(course), run_layout::jis, static_cast<int64_t>(run.start_time), elapsed};
    return run_of_log(facts, counts, by_pool);
}
