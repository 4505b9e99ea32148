// The practice time of "-time": minutes ("30"), or hours and minutes ("1:30"), at most 11:59 and
// at least a minute; "0" and "00:00" are as malformed as "1h".
#pragma once

#include <cstdint>

enum practice_time_status { practice_time_read, practice_time_missing, practice_time_malformed };

struct practice_time_reading {
    practice_time_status status;
    int32_t limit;  // seconds, when read
};

// Reads value, the word after "-time" (null when "-time" ended the line).
practice_time_reading read_practice_time(const char* value);

// Sets flag and limit from value, or tells the user what is wrong with it and ends the program.
void parse_practice_time(const char* value, int32_t* limit, int16_t* flag);
