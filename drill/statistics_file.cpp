// Writing the statistics record.
#include "drill/statistics_file.h"

#include <cstdio>
#include <cstring>

#include "drill/start_up_message.h"
#include "drill/time_and_speed.h"
#include "screen/screen.h"
#include "screen/strings.h"

namespace {

// Indexed by tm_wday, which counts from Sunday as 0.
const char* const weekday_names[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

// format must hold exactly one conversion, for a long long. snprintf returns the length the full
// text would have had, so a longer text is cut to the 31 bytes the buffer really holds.
void append_format(std::string* out, const char* format, long long value) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    if (n > 0) out->append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

}  // namespace

std::string statistics_record(const struct tm& when, const char* pool, const tally* tallies,
                              double elapsed, int32_t count, int length) {
    std::string forms = display_forms(pool);
    return statistics_record_of_forms(when, forms.c_str(), static_cast<int>(forms.size() / 2), tallies, elapsed,
                                      count, length);
}

// Builds the whole record in memory so that it can be appended in one call. The two leading line
// ends set it apart from the record before it. tallies must hold n entries in the order of forms.
std::string statistics_record_of_forms(const struct tm& when, const char* forms, int n, const tally* tallies,
                                       double elapsed, int32_t count, int length) {
    std::string record = "\r\n\r\n";
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 are written as 2000年1月.
    append_format(&record, "%lld年", when.tm_year + 1900LL);
    append_format(&record, "%lld月", when.tm_mon + 1LL);
    append_format(&record, "%lld日", when.tm_mday);
    // A weekday outside 0 to 6 is written as Sunday instead of reading past the table.
    record += weekday_names[when.tm_wday >= 0 && when.tm_wday < 7 ? when.tm_wday : 0];
    append_format(&record, "%lld時", when.tm_hour);
    append_format(&record, "%lld分\r\n", when.tm_min);

    for (int i = 0; i < n; ++i) {
        const tally& t = tallies[i];
        // Widened before the addition, so that the sum of two large counts cannot overflow.
        long long asked = static_cast<long long>(t.correct) + t.wrong;
        record += "文字　：　";
        record.append(forms + 2 * i, 2);
        record += "　　　質問回数　：　";
        append_format(&record, "%5lld", asked);
        record += "　　　正答率　：　";
        // 2 right out of 3 gives 200 / 3, written as 66 after rounding down. A character never
        // asked gets dashes, as there is nothing to divide by.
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

// Returns after the key, so the caller can go on; the screen it cleared is not restored.
void show_lost_record(const char* file_name) {
    clear_screen(0);
    set_text_colour(colour_white);
    show_statistics_file_failure(file_name);
    hold_message();
}

bool append_statistics(const char* file_name, const char* pool, const tally* tallies, double elapsed,
                       int32_t count, int length) {
    std::string forms = display_forms(pool);
    return append_statistics_of_forms({"ruda", "drill"}, file_name, forms.c_str(), static_cast<int>(forms.size() / 2),
                                      tallies, elapsed, count, length);
}

bool append_statistics_of_forms(const record_owner& owner, const char* file_name, const char* forms, int n,
                                const tally* tallies, double elapsed, int32_t count, int length) {
    std::string record =
        statistics_record_of_forms(local_time(clock_seconds()), forms, n, tallies, elapsed, count, length);
    // Zero means success; any other value is the code that file_error_text turns into the reason.
    int error = append_file(file_name, record.data(), record.size());
    if (error == 0) return true;
    std::string said = std::string(owner.program) + ": the record of this " + owner.run + " was not saved in " +
                       file_name + ": " + file_error_text(error);
    say_at_exit(said.c_str());
    return false;
}
