// The statistics file's records: written as the programs write them, read back whole, and the
// damaged ones skipped and counted without losing the whole ones around them.
#include "history/statistics_file_record.h"

#include <gtest/gtest.h>

namespace {

// The example record of a pool of three characters, as the drill writes it.
const std::string example =
    "\r\n\r\n1993年7月5日月曜日14時3分\r\n"
    "文字　：　ａ　　　質問回数　：　   12　　　正答率　：　 83 %\r\n"
    "文字　：　ｂ　　　質問回数　：　  105　　　正答率　：　100 %\r\n"
    "文字　：　■　　　質問回数　：　    0　　　正答率　：　---\r\n"
    "\r\n訓練分間：2 分 5 秒\r\n平均速度：56 字／分\r\n";

// Takes the first two bytes of the form, which is a whole wide character only where plain literals
// are compiled to a double-byte set; in UTF-8 ａ has three bytes.
statistics_file_character character(const char* form, int32_t asked, int32_t rate) {
    return {{form[0], form[1]}, asked, rate};
}

// Monday is weekday 1, and the --- of a character never asked is no_rate. The last two lines are
// kept as whole texts without their line ends.
statistics_file_record example_record() {
    return {1993, 7, 5, 1, 14, 3,
            {character("ａ", 12, 83), character("ｂ", 105, 100), character("■", 0, no_rate)},
            "訓練分間：2 分 5 秒", "平均速度：56 字／分"};
}

TEST(StatisticsFileRecord, WritesAndReadsTheProgramsRecord) {
    EXPECT_EQ(statistics_text(example_record()), example);
    // Starts at -1, a count no reader gives, so a reader that leaves it unset fails the check for
    // 0.
    long long skipped = -1;
    std::vector<statistics_file_record> read = read_statistics_text(example + example, &skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], example_record());
    EXPECT_EQ(read[1], example_record());
}

TEST(StatisticsFileRecord, EdgesOfTheFieldsComeBack) {
    statistics_file_record r = example_record();
    // 99999 fills the five places the example gives the count, and 123456 is wider than them. A
    // rate of 0 with questions asked must stay 0 and not turn into no_rate.
    r.characters = {character("◎", 99999, 0), character("★", 123456, 5), character("※", 1, 100)};
    // 31 December 2027 is a Friday, while 6 counted from Monday as 1 is a Saturday: the weekday
    // comes back as written and is not held against the date.
    r.weekday = 6;
    r.year = 2027, r.month = 12, r.day = 31, r.hour = 0, r.minute = 0;
    r.time_text = "訓練時間：11 時間 59 分";
    r.speed_text = "平均速度：0 字／分";
    long long skipped = -1;
    std::vector<statistics_file_record> read = read_statistics_text(statistics_text(r), &skipped);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], r);
    EXPECT_EQ(skipped, 0);
}

TEST(StatisticsFileRecord, DamagedRecordsAreSkippedAndCounted) {
    std::string one = statistics_text(example_record());
    // Cases that write a heading of their own take their character lines and ending from here.
    std::string body = one.substr(4);  // without the two empty lines that open it
    struct case_ {
        const char* what;
        std::string text;
        size_t records;
        long long skipped;
    } cases[] = {
        {"a file without a line end at its end", "notes" + one, 1, 1},
        {"LF line ends", [&] {
             std::string lf;
             for (char c : one + one)
                 if (c != '\r') lf += c;
             return lf;
         }(), 2, 0},
        {"cut short at the end", one + one.substr(0, one.size() - 10), 1, 1},
        {"cut in the characters, then a whole one", one.substr(0, 120) + one + one, 2, 1},
        {"a stray line in the characters", one + "\r\n\r\n1993年7月5日月曜日14時3分\r\n文字　：　ａ　　　質問\r\n" +
                                               body.substr(body.find("文字")) + one,
         2, 1},
        {"stray text between records", one + "\r\nhello\r\nworld\r\n" + one, 2, 1},
        {"a rate that is no number", one + "\r\n\r\n1993年7月5日月曜日14時3分\r\n文字　：　ａ　　　質問回数　：　   12"
                                           "　　　正答率　：　 x3 %\r\n\r\n訓練分間：2 分 5 秒\r\n平均速度：56 字／分\r\n",
         1, 1},
        {"a heading without its weekday", "\r\n\r\n1993年7月5日14時3分\r\n" + body.substr(body.find("文字")), 0, 1},
        {"no speed line", one.substr(0, one.find("平均速度")) + one, 1, 1},
        {"nothing", "", 0, 0},
        {"more characters than any lesson", [&] {
             std::string many = one.substr(0, one.find("文字"));
             // The first character line with its \r\n, which the + 2 takes in, so that copies can
             // be joined as they are.
             std::string line = one.substr(one.find("文字"), one.find("\r\n", one.find("文字")) + 2 - one.find("文字"));
             // The <= makes one copy more than the limit. The ending then follows, and a whole
             // record after it that must still be read.
             for (size_t i = 0; i <= most_record_characters; ++i) many += line;
             return many + one.substr(one.find("\r\n訓練")) + one;
         }(), 1, 1},
    };
    for (const case_& c : cases) {
        long long skipped = -1;
        std::vector<statistics_file_record> read = read_statistics_text(c.text, &skipped);
        EXPECT_EQ(read.size(), c.records) << c.what;
        EXPECT_EQ(skipped, c.skipped) << c.what;
        // A count alone would not show damage leaking into a neighbour, so each record that was
        // read must equal the example in full.
        for (const statistics_file_record& r : read) EXPECT_EQ(r, example_record()) << c.what;
    }
}

// The units add up: 1 hour 2 minutes is 3600 + 120 = 3720. A label without a time, another label,
// or text after the time gives -1, which keeps them apart from a true 0 seconds.
TEST(StatisticsFileRecord, SecondsOfTheTimeText) {
    struct case_ {
        const char* text;
        double seconds;
    } cases[] = {
        {"訓練秒間： 0 秒", 0},          {"訓練秒間： 45 秒", 45},       {"訓練分間：2 分 5 秒", 125},
        {"訓練分間：30 分", 1800},      {"訓練時間：1 時間 0 分", 3600}, {"訓練時間：1 時間 2 分", 3720},
        {"訓練分間：", -1},              {"平均速度：56 字／分", -1},     {"訓練分間：2 分 5 秒 x", -1},
    };
    for (const case_& c : cases) EXPECT_EQ(seconds_of_time_text(c.text), c.seconds) << c.text;
}

}  // namespace
