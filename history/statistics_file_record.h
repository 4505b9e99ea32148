// One record of the statistics file, the text file that the drill and romaji append a record to
// at the end of a run: Shift-JIS (code page 932) with CR LF line ends. One model, one writer and
// one reader, so that what is written is what is read back:
//
//   (two empty lines)
//   1993年7月5日月曜日14時3分
//   文字　：　ａ　　　質問回数　：　   12　　　正答率　：　 83 %
//   文字　：　■　　　質問回数　：　    0　　　正答率　：　---
//   (an empty line)
//   訓練分間：2 分 5 秒
//   平均速度：56 字／分
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct statistics_file_character {
    char form[2];   // the display form, two bytes of code page 932
    int32_t asked;
    int32_t rate;   // whole percent right, or no_rate ("---") for a character never asked
};

constexpr int32_t no_rate = -1;

// More characters than any lesson or course has (the drill's largest lesson has 161): a record
// that goes on past them is damaged, and reading it does not take memory without end.
constexpr size_t most_record_characters = 1024;

struct statistics_file_record {
    int32_t year, month, day;  // the local date and time the record was written
    int32_t weekday;           // 0 Sunday to 6 Saturday
    int32_t hour, minute;
    std::vector<statistics_file_character> characters;
    std::string time_text;     // "訓練分間：2 分 5 秒", code page 932, as the time and speed box shows it
    std::string speed_text;    // "平均速度：56 字／分"
};

bool operator==(const statistics_file_character& a, const statistics_file_character& b);
bool operator==(const statistics_file_record& a, const statistics_file_record& b);

// The record's text, to be appended as it is.
std::string statistics_text(const statistics_file_record& record);

// Reads records line by line, as a file comes in pieces. A record that is damaged (cut short, or
// with a line out of place) is skipped and counted once, and so is text between records that
// belongs to none; the next heading starts a record afresh.
struct statistics_reader {
    int stage;                  // where in a record the next line belongs
    statistics_file_record record;   // the record being read
    long long skipped;          // the damaged records and stray pieces skipped so far
};

// Takes one line without its line end (a CR before the LF is taken off here). True when the
// line ended a record, which is then in reader->record until the next line.
bool read_statistics_line(statistics_reader* reader, std::string_view line);

// At the end of the text: a record begun and not ended is skipped.
void finish_statistics_reading(statistics_reader* reader);

// Every whole record of a text; *skipped counts the damaged ones.
std::vector<statistics_file_record> read_statistics_text(std::string_view text, long long* skipped);

// The seconds a time text stands for ("訓練分間：2 分 5 秒" 125); the seconds left out of a run
// of 30 minutes or more count as 0. -1 when the text is no time text.
double seconds_of_time_text(std::string_view time_text);
