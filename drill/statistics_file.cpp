// Writing the statistics record.
#include "drill/statistics_file.h"

#include <cstdio>
#include <cstring>

#include "drill/time_and_speed.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

const char* const weekday_names[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

void append_format(std::string* out, const char* format, long long value) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n > 0) out->append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

}  // namespace

std::string statistics_record(const struct tm& when, const char* pool, const tally* tallies,
                              double elapsed, int32_t count, int length) {
    std::string record = "\r\n\r\n";
    append_format(&record, "%lld年", when.tm_year + 1900LL);
    append_format(&record, "%lld月", when.tm_mon + 1LL);
    append_format(&record, "%lld日", when.tm_mday);
    record += weekday_names[when.tm_wday >= 0 && when.tm_wday < 7 ? when.tm_wday : 0];
    append_format(&record, "%lld時", when.tm_hour);
    append_format(&record, "%lld分\r\n", when.tm_min);

    for (size_t i = 0; pool[i]; ++i) {
        const tally& t = tallies[i];
        long long asked = static_cast<long long>(t.correct) + t.wrong;
        char form[3];
        display_form(static_cast<uint8_t>(pool[i]), form);
        record += "文字　：　";
        record += form;
        record += "　　　質問回数　：　";
        append_format(&record, "%5lld", asked);
        record += "　　　正答率　：　";
        if (asked > 0)
            append_format(&record, "%3lld %%\r\n", 100LL * t.correct / asked);
        else
            record += "---\r\n";
    }

    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(elapsed, count, length, time_text, speed_text);
    record += "\r\n";
    record += time_text;
    record += "\r\n";
    record += speed_text;
    record += "\r\n";
    return record;
}

void show_statistics_file_failure(const char* file_name) {
    console_printf("このファイル「%s」はオプン出来ません。\n", file_name);
}

bool append_statistics(const char* file_name, const char* pool, const tally* tallies, double elapsed,
                       int32_t count, int length) {
    std::string record = statistics_record(local_time(clock_seconds()), pool, tallies, elapsed, count, length);
    int error = append_file(file_name, record.data(), record.size());
    if (error == 0) return true;
    std::string said = std::string("ruda: the record of this drill was not saved in ") + file_name + ": " +
                       file_error_text(error);
    say_at_exit(said.c_str());
    return false;
}
