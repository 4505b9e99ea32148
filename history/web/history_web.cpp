// The page keeps the learner's history in the browser (IndexedDB, through page/storage.js), one
// entry a run with the fields the database keeps, and the CSV rows of the run beside them, so
// that the page's download is what `rireki --csv` writes (run_fields.h).
#include <cstdlib>
#include <cstring>

#include "history/history_db.h"
#include "history/run_fields.h"

extern "C" {
// Keeps one run given as its fields; waits (Asyncify) until the browser has kept it or refused.
// 1 when kept, 0 when a run of its id was kept already, -1 with the reason in UTF-8 in why
// (size bytes, NUL ended) when the browser did not keep it.
int web_history_keep(const char* fields, int length, char* why, int size);
// Every run kept, in start order, the fields of one after the other's: copies at most size
// bytes into buffer and gives the length of them all (size 0 asks for the length), or -1 when
// the browser keeps no history for this page.
int web_history_runs(char* buffer, int size);
// Why the browser keeps no history, in UTF-8, NUL ended; gives its length.
int web_history_problem(char* buffer, int size);
}

namespace {

const std::string where = "in the browser";
constexpr int why_size = 512;

history_outcome failure(const char* why) { return {false, "history " + where + ": " + why}; }

}  // namespace

// The page has no files for a database; "off" turns the history off as it does natively.
std::string history_path() {
    const char* chosen = std::getenv("RUDATYPE_HISTORY");
    if (chosen && std::strcmp(chosen, "off") == 0) return "";
    return where;
}

// An import: the runs kept one after the other, each whole; *kept counts the new ones.
history_outcome history_keep_runs(const std::string&, const std::function<bool(run_record*)>& next,
                                  long long* kept) {
    *kept = 0;
    run_record run;
    while (next(&run)) {
        std::string fields = run_fields(run);
        char why[why_size] = "";
        int result = web_history_keep(fields.data(), static_cast<int>(fields.size()), why, sizeof why);
        if (result < 0) return failure(why);
        *kept += result;
    }
    return {true, ""};
}

history_outcome history_for_each_run(const std::string&, const std::function<void(const run_record&)>& visit) {
    int length = web_history_runs(nullptr, 0);
    if (length < 0) {
        char why[why_size] = "";
        web_history_problem(why, sizeof why);
        return failure(why);
    }
    std::string text(static_cast<size_t>(length), '\0');
    web_history_runs(text.data(), length);
    size_t at = 0;
    run_record run;
    while (at < text.size()) {
        if (!read_run_fields(text, &at, &run)) return failure("a run kept there could not be read");
        visit(run);
    }
    return {true, ""};
}
