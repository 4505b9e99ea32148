// The page keeps the learner's history in the browser, not in a database file: here it is off.
#include "history/history_db.h"

std::string history_path() { return ""; }

history_outcome history_keep_run(const std::string&, const run_record&) { return {true, ""}; }

history_outcome history_for_each_run(const std::string&, const std::function<void(const run_record&)>&) {
    return {true, ""};
}

history_outcome history_keep_runs(const std::string&, const std::function<bool(run_record*)>&, long long* kept) {
    *kept = 0;
    return {true, ""};
}
