#include "class/class_csv.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "history/history_db.h"

namespace {

// A field quoted when it holds a comma, a quote or a line break, as spreadsheets read CSV.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The shortest text that reads back as the same double ("125", "95.5"), as rireki writes it.
std::string seconds_text(double seconds) {
    char out[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(out, sizeof out, "%.*g", precision, seconds);
        if (std::strtod(out, nullptr) == seconds) break;
    }
    return out;
}

}  // namespace

std::string started_text(int64_t started_utc, int32_t utc_offset_minutes) {
    time_t local = static_cast<time_t>(started_utc + int64_t{utc_offset_minutes} * 60);
    struct tm parts;
    gmtime_r(&local, &parts);
    int offset = utc_offset_minutes < 0 ? -utc_offset_minutes : utc_offset_minutes;
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, utc_offset_minutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return out;
}

std::string class_csv_rows(const run_record& run, const std::string& learner) {
    std::string start = started_text(run.started_utc, run.utc_offset_minutes) + "," + field(run.program) + "," +
                        field(run.lesson) + "," + layout_name(run.layout) + ",";
    std::string end = "," + seconds_text(run.seconds) + "," + std::to_string(run.keys) + "," + field(learner) + "\n";
    std::string out;
    for (const character_result& c : run.characters)
        out += start + field(c.character) + "," + std::to_string(c.asked) + "," + std::to_string(c.right) + "," +
               std::to_string(c.right_ms) + end;
    return out;
}
