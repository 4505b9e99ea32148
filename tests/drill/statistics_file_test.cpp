// The statistics record, byte for byte, and appending it to a file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "drill/lesson.h"
#include "drill/statistics_file.h"
#include "platform/machine/machine.h"
#include "platform/scripted/scripted_keys.h"
#include "screen/screen.h"
#include "screen/screen_machine.h"
#include "tests/screen/screen_text.h"

namespace {

machine_planes& machine = screen_machine();

// 1993-07-05 14:03:00 UTC, a Monday.
constexpr int64_t example_clock = 741880980;

// Binary mode keeps each CR LF as it stands, so a comparison covers the line ends too. A file that
// cannot be opened reads as an empty string and fails the comparison with a record.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char example_pool[] = "ab ";
// Tallies go with the pool by index, as right then wrong answers: 'a' has 10 and 2, so 12
// questions and 10 / 12 = 83 %. The blank was never asked, so it has no rate and the record shows
// dashes.
const tally example_tallies[] = {{10, 2}, {105, 0}, {0, 0}};

// The last two lines come from 125 seconds and 117 questions of one character: 2 minutes 5
// seconds, and 117 * 60 / 125 = 56.16, cut to 56.
const char example_record[] =
    "\r\n\r\n"
    "1993年7月5日月曜日14時3分\r\n"
    "文字　：　ａ　　　質問回数　：　   12　　　正答率　：　 83 %\r\n"
    "文字　：　ｂ　　　質問回数　：　  105　　　正答率　：　100 %\r\n"
    "文字　：　■　　　質問回数　：　    0　　　正答率　：　---\r\n"
    "\r\n"
    "訓練分間：2 分 5 秒\r\n"
    "平均速度：56 字／分\r\n";

class StatisticsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // append_statistics is given no time, so its heading depends on the clock and the time
        // zone. Both are fixed here to match example_record.
        setenv("TZ", "UTC", 1);
        tzset();
        char pattern[] = "/tmp/statistics-XXXXXX";
        // mkdtemp fills in the X's inside pattern itself. The string copies the name before that
        // local array goes away.
        folder = mkdtemp(pattern);
        use_scripted_keys_on_screen({}, example_clock);
    }
    void TearDown() override { std::system(("rm -rf " + folder).c_str()); }
    std::string folder;
};

TEST_F(StatisticsFile, RecordByteForByte) {
    struct tm when = {};
    time_t t = example_clock;
    gmtime_r(&t, &when);
    EXPECT_EQ(statistics_record(when, example_pool, example_tallies, 125, 117, 1), example_record);
}

TEST_F(StatisticsFile, CharacterLines) {
    struct tm when = {};
    // Control bytes and one-byte kana, each expected below as a double-byte form, in pool order.
    const char pool[] = "\b\t\r\xB1\xB0";
    const tally tallies[] = {{400, 0}, {0, 10000}, {5, 95}, {1, 1}, {0, 123456}};
    std::string record = statistics_record(when, pool, tallies, 0, 0, 1);
    EXPECT_NE(record.find("文字　：　◎　　　質問回数　：　  400　　　正答率　：　100 %\r\n"), std::string::npos);
    EXPECT_NE(record.find("文字　：　★　　　質問回数　：　10000　　　正答率　：　  0 %\r\n"), std::string::npos);
    EXPECT_NE(record.find("文字　：　※　　　質問回数　：　  100　　　正答率　：　  5 %\r\n"), std::string::npos);
    EXPECT_NE(record.find("文字　：　ア　　　質問回数　：　    2　　　正答率　：　 50 %\r\n"), std::string::npos);
    // Six digits overflow the five-column count: the line grows and no digit is lost.
    EXPECT_NE(record.find("文字　：　ー　　　質問回数　：　123456　　　正答率　：　  0 %\r\n"), std::string::npos);
    EXPECT_NE(record.find("訓練秒間： 0 秒\r\n平均速度：0 字／分\r\n"), std::string::npos);
}

TEST_F(StatisticsFile, AppendsAfterWhatTheFileHolds) {
    std::string path = folder + "/STATISTC.KBD";
    std::ofstream(path, std::ios::binary) << "earlier record";
    set_scripted_clock(example_clock);
    append_statistics(path.c_str(), example_pool, example_tallies, 125, 117, 1);
    EXPECT_EQ(read_file(path), std::string("earlier record") + example_record);
    // The second record follows directly, with the blank lines that open it as the only separator.
    append_statistics(path.c_str(), example_pool, example_tallies, 125, 117, 1);
    EXPECT_EQ(read_file(path), std::string("earlier record") + example_record + example_record);
}

TEST_F(StatisticsFile, LongNamesAreTaken) {
    // The name is 204 bytes, within the 255 that common Linux file systems allow.
    std::string path = folder + "/" + std::string(200, 'n') + ".kbd";
    append_statistics(path.c_str(), example_pool, example_tallies, 125, 117, 1);
    EXPECT_EQ(read_file(path), example_record);
}

TEST_F(StatisticsFile, ARecordThatCannotGoInWholeIsRefusedAndTheFileKept) {
    std::string missing_folder = folder + "/no/such/folder/s.kbd";
    EXPECT_EQ(append_statistics(missing_folder.c_str(), example_pool, example_tallies, 125, 117, 1), ENOENT);

    // A full disk: the record does not fit.
    if (access("/dev/full", W_OK) == 0) {
        // Buffered output may meet this error only when flushed or closed, so success cannot be
        // reported before then.
        EXPECT_EQ(append_statistics("/dev/full", example_pool, example_tallies, 125, 117, 1), ENOSPC);
    }

    std::string path = folder + "/STATISTC.KBD";
    std::ofstream(path, std::ios::binary) << "earlier record";
    chmod(path.c_str(), 0444);
    if (access(path.c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_EQ(append_statistics(path.c_str(), example_pool, example_tallies, 125, 117, 1), EACCES);
        EXPECT_EQ(read_file(path), "earlier record");
    }
}

TEST_F(StatisticsFile, TheFailureMessageNamesTheFile) {
    set_text_position(5, 1);
    show_statistics_file_failure("s.kbd", ENOENT);
    // rfind with position 0 tests only how the row begins, so whatever follows the message does
    // not matter.
    EXPECT_EQ(text_row(5).rfind("このファイル「s.kbd」はオプン出来ません。", 0), 0u);
    EXPECT_EQ(text_row(6).rfind("No such file or directory", 0), 0u) << text_row(6);
}

}  // namespace
