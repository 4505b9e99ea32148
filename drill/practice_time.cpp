// Reading the practice time of the command line.
#include "drill/practice_time.h"

#include <cstring>

#include "drill/start_up_message.h"
#include "screen/screen.h"

namespace {

// The run of digits at text, read as decimal and held at most; an empty run counts as 0. Six
// digits and more simply reach the most.
int32_t leading_number(const char* text, int32_t most) {
    int32_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + (*text - '0');
        if (number > most) number = most;
    }
    return number;
}

}  // namespace

practice_time_reading read_practice_time(const char* value) {
    if (!value) return {practice_time_missing, 0};
    if (value[std::strspn(value, "0123456789:")] != '\0') return {practice_time_malformed, 0};
    int32_t minutes;
    if (const char* colon = std::strchr(value, ':'))
        minutes = leading_number(value, 11) * 60 + leading_number(colon + 1, 59);
    else
        minutes = leading_number(value, 59);
    // A time of nothing would end the drill at its first key, before anything was counted.
    if (minutes == 0) return {practice_time_malformed, 0};
    return {practice_time_read, minutes * 60};
}

void parse_practice_time(const char* value, int32_t* limit, int16_t* flag) {
    practice_time_reading reading = read_practice_time(value);
    switch (reading.status) {
        case practice_time_missing:
            console_puts("練習時間必要\n");
            stop_with_message();
        case practice_time_malformed:
            console_printf("「%s」：%s。\n", value, "練習時間文法誤り");
            stop_with_message();
        case practice_time_read:
            break;
    }
    *flag = 1;
    *limit = reading.limit;
}
