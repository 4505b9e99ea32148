// One run is the many-run keep with a source that gives it once; the database and the page's
// history both keep runs so.
#include "history/history_db.h"

history_outcome history_keep_run(const std::string& path, const run_record& run) {
    bool given = false;
    long long kept = 0;
    return history_keep_runs(
        path,
        [&](run_record* out) {
            if (given) return false;
            given = true;
            *out = run;
            return true;
        },
        &kept);
}
