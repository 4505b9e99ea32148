/*
 * Writes the history out as CSV or JSON, one run at a time. Both formats go through export_runs,
 * which puts a head and a tail around the text that a row function returns for each run that
 * history_for_each_run visits. The row functions build their text in memory and do no output, so
 * write errors are checked in one place, after the tail.
 */
#include "history/history_export.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "history/characters_json.h"
#include "history/history_db.h"
#include "platform/text/reader_language.h"

namespace {

// The shortest text without an exponent that reads back as the same double ("100", "95.5"), as a
// spreadsheet takes it; a value too large for that (only a damaged run holds one) in full.
std::string number_text(double value) {
    constexpr int most_decimals = 17;
    // A sign, the point, 17 decimals and the closing null bring that to 329 bytes, which fits.
    char buffer[400];  // the largest double has 309 digits before its point
    for (int decimals = 0; decimals <= most_decimals; ++decimals) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        // Stops at the first count that reads back equal: 95.5 gives "96" with no decimals, which
        // differs, then "95.5", which matches.
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
void append_csv_field(std::string* out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        *out += field;
        return;
    }
    out->push_back('"');
    for (char c : field) {
        // A quote inside a quoted field is doubled, so a"b comes out as "a""b".
        if (c == '"') out->push_back('"');
        out->push_back(c);
    }
    out->push_back('"');
}

// Writes every run of the history with row, between head and tail.
int export_runs(const std::string& path, FILE* out, FILE* report, const char* head, const char* tail,
                std::string (*row)(const run_record&, bool first)) {
    // Checked before the head is written, so out stays empty when the history is off.
    if (path.empty()) {
        std::fprintf(report, "rireki: %s\n", platform_localized("the history is off (RUDATYPE_HISTORY=off)"));
        return 1;
    }
    std::fputs(head, out);
    bool first = true;
    history_outcome outcome = history_for_each_run(path, [&](const run_record& run) {
        std::string text = row(run, first);
        first = false;
        // The result is not looked at here: a failed write leaves the stream's error flag set for
        // the ferror below.
        std::fwrite(text.data(), 1, text.size(), out);
    });
    // Written even when the visit stopped early, so the JSON array is closed; the return value
    // tells that runs are lacking.
    std::fputs(tail, out);
    // Buffered text may fail only when flushed, so the flush comes before success is reported.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(report, "rireki: %s\n", platform_localized("the export could not be written whole"));
        return 1;
    }
    if (!outcome.ok) {
        std::fprintf(report, "rireki: %s\n", outcome.message.c_str());
        return 1;
    }
    return 0;
}

std::string csv_row(const run_record& run, bool) { return csv_rows(run); }

// The separator goes before a run, not after it, since the last run is not known in advance. With
// no runs the output is "[", a line end and "]".
std::string json_row(const run_record& run, bool first) { return (first ? "\n" : ",\n") + run_json(run); }

}  // namespace

std::string iso_8601_start(int64_t started_utc, int32_t utc_offset_minutes) {
    // Shifting by the offset first makes gmtime_r yield the local clock time, whatever this
    // machine's time zone.
    time_t local = static_cast<time_t>(started_utc + int64_t{utc_offset_minutes} * 60);
    struct tm t;
    gmtime_r(&local, &t);
    // The sign is printed apart, so the division works on the magnitude: -210 gives "-03:30".
    int offset = utc_offset_minutes < 0 ? -utc_offset_minutes : utc_offset_minutes;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, utc_offset_minutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return text;
}

std::string csv_rows(const run_record& run) {
    // The fields before and after the character's own are the same in each row, so they are built
    // once. Their order must match csv_header. A run without characters gives no rows.
    std::string start;
    start += iso_8601_start(run.started_utc, run.utc_offset_minutes);
    start.push_back(',');
    append_csv_field(&start, run.program);
    start.push_back(',');
    append_csv_field(&start, run.lesson);
    start.push_back(',');
    start += layout_name(run.layout);
    start.push_back(',');
    std::string end = ",";
    end += number_text(run.seconds);
    end.push_back(',');
    end += std::to_string(run.keys);
    end.push_back('\n');
    std::string rows;
    for (const character_result& c : run.characters) {
        rows += start;
        append_csv_field(&rows, c.character);
        // The casts give the braced list the single type it needs.
        for (long long value : {int64_t{c.asked}, int64_t{c.right}, c.right_ms}) {
            rows.push_back(',');
            rows += std::to_string(value);
        }
        rows += end;
    }
    return rows;
}

std::string run_json(const run_record& run) {
    std::string out = "{\"id\":";
    append_json_string(&out, run.id);
    out += ",\"started\":";
    append_json_string(&out, iso_8601_start(run.started_utc, run.utc_offset_minutes));
    out += ",\"started_utc\":" + std::to_string(run.started_utc);
    out += ",\"utc_offset_minutes\":" + std::to_string(run.utc_offset_minutes);
    out += ",\"program\":";
    append_json_string(&out, run.program);
    out += ",\"lesson\":";
    append_json_string(&out, run.lesson);
    out += ",\"layout\":";
    append_json_string(&out, layout_name(run.layout));
    out += ",\"seconds\":" + number_text(run.seconds);
    out += ",\"keys\":" + std::to_string(run.keys);
    out += ",\"characters\":[";
    for (size_t i = 0; i < run.characters.size(); ++i) {
        const character_result& c = run.characters[i];
        if (i) out.push_back(',');
        out += "{\"character\":";
        append_json_string(&out, c.character);
        out += ",\"asked\":";
        out += std::to_string(c.asked);
        out += ",\"right\":";
        out += std::to_string(c.right);
        out += ",\"right_ms\":";
        out += std::to_string(c.right_ms);
        // An object keyed by character with its count as the value, such as {"a":2,"b":1}; it
        // stays {} when there are none.
        out += ",\"instead\":{";
        for (size_t k = 0; k < c.instead.size(); ++k) {
            if (k) out.push_back(',');
            append_json_string(&out, c.instead[k].character);
            out.push_back(':');
            out += std::to_string(c.instead[k].count);
        }
        out += "}}";
    }
    out += "]}";
    return out;
}

int export_csv(const std::string& path, FILE* out, FILE* report) {
    // The temporary string holding the header lives until export_runs returns, so the pointer
    // stays valid throughout.
    return export_runs(path, out, report, (std::string(csv_header) + "\n").c_str(), "", csv_row);
}

int export_json(const std::string& path, FILE* out, FILE* report) {
    return export_runs(path, out, report, "[", "\n]\n", json_row);
}

int rireki_export_csv(FILE* out) { return export_csv(history_path(), out, stderr); }
int rireki_export_json(FILE* out) { return export_json(history_path(), out, stderr); }
