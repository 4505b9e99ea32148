// The page keeps the learner's history in the browser (IndexedDB, through page/storage.js), one
// entry a run with the fields the database keeps, and the CSV rows of the run beside them, so
// that the page's download is what `rireki --csv` writes. A run crosses to the page and back as
// its fields in a fixed order, each as its length in bytes, a colon and the bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "history/characters_json.h"
#include "history/history_db.h"
#include "history/history_export.h"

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
constexpr size_t fields_a_run = 10;  // the last, the CSV rows, is the page's alone

void append_field(std::string* out, std::string_view field) {
    *out += std::to_string(field.size());
    out->push_back(':');
    out->append(field);
}

std::string fields_of(const run_record& run) {
    char seconds[40];
    std::snprintf(seconds, sizeof seconds, "%.17g", run.seconds);
    std::string out;
    append_field(&out, run.id);
    append_field(&out, std::to_string(run.started_utc));
    append_field(&out, std::to_string(run.utc_offset_minutes));
    append_field(&out, run.program);
    append_field(&out, run.lesson);
    append_field(&out, layout_name(run.layout));
    append_field(&out, seconds);
    append_field(&out, std::to_string(run.keys));
    append_field(&out, characters_json(run.characters));
    append_field(&out, csv_rows(run));
    return out;
}

// The next field of text from *at; false when text holds no whole field there.
bool take_field(std::string_view text, size_t* at, std::string_view* field) {
    constexpr size_t most_digits = 9;
    size_t colon = text.find(':', *at);
    if (colon == std::string_view::npos || colon == *at || colon - *at > most_digits) return false;
    size_t length = 0;
    for (size_t i = *at; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        length = length * 10 + static_cast<size_t>(text[i] - '0');
    }
    if (length > text.size() - colon - 1) return false;
    *field = text.substr(colon + 1, length);
    *at = colon + 1 + length;
    return true;
}

bool integer_of(std::string_view text, long long* value) {
    std::string digits(text);
    char* end = nullptr;
    *value = std::strtoll(digits.c_str(), &end, 10);
    return !digits.empty() && *end == '\0';
}

bool take_run(std::string_view text, size_t* at, run_record* run) {
    std::string_view f[fields_a_run];
    for (std::string_view& field : f)
        if (!take_field(text, at, &field)) return false;
    long long started = 0, offset = 0, keys = 0;
    if (!integer_of(f[1], &started) || !integer_of(f[2], &offset) || !integer_of(f[7], &keys)) return false;
    std::string seconds(f[6]);
    char* end = nullptr;
    run->seconds = std::strtod(seconds.c_str(), &end);
    if (seconds.empty() || *end != '\0') return false;
    run->id = f[0];
    run->started_utc = started;
    run->utc_offset_minutes = static_cast<int32_t>(offset);
    run->program = f[3];
    run->lesson = f[4];
    run->layout = f[5] == "101" ? run_layout::us101 : run_layout::jis;
    run->keys = keys;
    return characters_of_json(f[8], &run->characters);
}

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
        std::string fields = fields_of(run);
        char why[why_size] = "";
        int result = web_history_keep(fields.data(), static_cast<int>(fields.size()), why, sizeof why);
        if (result < 0) return failure(why);
        *kept += result;
    }
    return {true, ""};
}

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
        if (!take_run(text, &at, &run)) return failure("a run kept there could not be read");
        visit(run);
    }
    return {true, ""};
}
