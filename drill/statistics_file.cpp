// Writing the statistics record.
#include "drill/statistics_file.h"

#include <cstdlib>
#include <cstring>

#include "drill/start_up_message.h"
#include "drill/time_and_speed.h"
#include "history/statistics_file_record.h"
#include "screen/localized.h"
#include "screen/screen.h"
#include "screen/strings.h"

// Turns the tallies of a drill into a text record, appends that to the statistics file and reports
// failures. The functions taking a pool first convert it to display forms, two bytes per
// character, and hand over to their _of_forms counterparts, which do the work. A failed append
// comes back as a nonzero error after its message has gone to say_at_exit. show_lost_record
// displays an error and returns, whereas refuse_statistics_file ends the program.
std::string statistics_record(const struct tm& when, const char* pool, const tally* tallies,
                              double elapsed, int32_t count, int length) {
    std::string forms = display_forms(pool);
    return statistics_record_of_forms(when, forms.c_str(), static_cast<int>(forms.size() / 2), tallies, elapsed,
                                      count, length);
}

// forms must hold 2 * n bytes and tallies n entries in the same order, since entry i pairs
// tallies[i] with the bytes at 2 * i and 2 * i + 1.
std::string statistics_record_of_forms(const struct tm& when, const char* forms, int n, const tally* tallies,
                                       double elapsed, int32_t count, int length) {
    // struct tm counts years from 1900 and months from 0, so 95 and 3 become 1995 and 4; the
    // weekday stays as it is, with 0 for Sunday.
    statistics_file_record record{when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_wday,
                             when.tm_hour, when.tm_min, {}, "", ""};
    for (int i = 0; i < n; ++i) {
        const tally& t = tallies[i];
        // Widened before adding, because the sum of two int32_t counts may not fit in 32 bits.
        long long asked = static_cast<long long>(t.correct) + t.wrong;
        statistics_file_character c{{forms[2 * i], forms[2 * i + 1]}, static_cast<int32_t>(asked), no_rate};
        // The division drops the fraction: 2 correct and 1 wrong give 200 / 3 = 66. A character
        // never asked keeps no_rate, which also avoids dividing by zero.
        if (asked > 0) c.rate = static_cast<int32_t>(100LL * t.correct / asked);
        record.characters.push_back(c);
    }
    char time_text[time_text_size], speed_text[time_text_size];
    format_time_and_speed(elapsed, count, length, time_text, speed_text);
    record.time_text = time_text;
    record.speed_text = speed_text;
    return statistics_text(record);
}

void show_statistics_file_failure(const char* file_name, int error) {
    console_printf("このファイル「%s」はオプン出来ません。\n", screen_form_of_host_text(file_name).c_str());
    console_printf("%s\n", file_error_text(error));
}

void show_lost_record(const char* file_name, int error) {
    clear_screen(0);
    set_text_colour(colour_white);
    show_statistics_file_failure(file_name, error);
    hold_message();
}

// Does not return: after the key press std::exit ends the program with the session's status.
void refuse_statistics_file(const record_owner& owner, const char* file_name, int error) {
    note_statistics_failure();
    std::string said = std::string(owner.program) + ": " +
                       localized_format("the statistics file %s cannot take records: %s",
                                        shown_file_name(file_name).c_str(), file_error_text(error));
    say_at_exit(said.c_str());
    set_text_colour(colour_white);
    show_statistics_file_failure(file_name, error);
    hold_message();
    std::exit(session_exit_status());
}

int append_statistics(const char* file_name, const char* pool, const tally* tallies, double elapsed,
                       int32_t count, int length) {
    std::string forms = display_forms(pool);
    return append_statistics_of_forms({"ruda", "drill"}, file_name, forms.c_str(), static_cast<int>(forms.size() / 2),
                                      tallies, elapsed, count, length);
}

int append_statistics_of_forms(const record_owner& owner, const char* file_name, const char* forms, int n,
                                const tally* tallies, double elapsed, int32_t count, int length) {
    // The record is stamped with the time of saving, not with the start of the drill.
    std::string record =
        statistics_record_of_forms(local_time(clock_seconds()), forms, n, tallies, elapsed, count, length);
    int error = append_file(file_name, record.data(), record.size());
    if (error == 0) return 0;
    note_statistics_failure();
    const std::string name = shown_file_name(file_name);
    // The text is compared, not the pointer; any owner.run other than "run" gets the drill
    // wording.
    std::string why = std::strcmp(owner.run, "run") == 0
                          ? localized_format("the record of this run was not saved in %s: %s", name.c_str(),
                                             file_error_text(error))
                          : localized_format("the record of this drill was not saved in %s: %s", name.c_str(),
                                             file_error_text(error));
    std::string said = std::string(owner.program) + ": " + why;
    say_at_exit(said.c_str());
    return error;
}
