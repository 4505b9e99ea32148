// rireki's import of a statistics file and its CSV and JSON exports, over histories of the tests'
// own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include "history/history_db.h"
#include "history/history_export.h"
#include "history/record_import.h"
#include "tests/temporary_folder.h"

namespace {

// A u8 literal is UTF-8 whatever set the compiler gives plain literals. In C++20 its type is
// char8_t, which std::string does not take, so the cast rereads the same bytes as char.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The text a call wrote to a FILE of its own.
struct captured {
    char* data = nullptr;
    size_t size = 0;
    // open_memstream keeps the addresses of data and size and fills them in later. So both are
    // declared, and thus initialised, before file, and a captured must not be copied: the copy
    // would close the same stream and free the same buffer.
    FILE* file = open_memstream(&data, &size);
    // Data and size are brought up to date by a flush or a close. The stream stays open here, so
    // the text can be asked for again, as the failure messages do.
    std::string text() {
        std::fflush(file);
        return std::string(data, size);
    }
    // The close comes first because it may still write to the buffer, which is the caller's to
    // free afterwards.
    ~captured() {
        std::fclose(file);
        std::free(data);
    }
};

// The second row was asked 0 times and so has --- in place of a rate.
const std::string drill_record =
    "\r\n\r\n1993年7月5日月曜日14時3分\r\n"
    "文字　：　ａ　　　質問回数　：　   12　　　正答率　：　 83 %\r\n"
    "文字　：　■　　　質問回数　：　    0　　　正答率　：　---\r\n"
    "\r\n訓練分間：2 分 5 秒\r\n平均速度：5 字／分\r\n";
const std::string romaji_record =
    "\r\n\r\n1993年7月6日火曜日9時30分\r\n"
    "文字　：　か　　　質問回数　：　    3　　　正答率　：　 66 %\r\n"
    "\r\n訓練秒間： 40 秒\r\n平均速度：4 字／分\r\n";

// An ASSERT cannot stand in a function that returns a value, so a failed read is marked by EXPECT
// and the runs read until then are returned.
std::vector<run_record> runs_of(const std::string& path) {
    std::vector<run_record> runs;
    EXPECT_TRUE(history_for_each_run(path, [&](const run_record& r) { runs.push_back(r); }).ok);
    return runs;
}

// Binary mode keeps each \r\n as written. Opening empties an older file, so a second call replaces
// it, and the temporary stream is closed at the semicolon, before an import opens the file.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A record's heading names no time zone, so the start the test expects holds only while local time
// is UTC. tzset makes the C library take up the new TZ.
struct in_utc {
    in_utc() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST(HistoryImport, RecordsBecomeRunsOnceEach) {
    in_utc zone;
    temporary_folder folder("import");
    std::string stats = folder / "STATISTC.KBD", history = folder / "h.sqlite3";
    // Two like records: both are runs. Then a record that was cut short.
    write_file(stats, drill_record + drill_record + romaji_record + drill_record.substr(0, 60));
    // The 60 bytes of the cut record hold its heading and end within the first character line, so
    // it must count as damaged and not as a run.
    captured report;
    EXPECT_EQ(import_statistics_file(stats.c_str(), history, report.file), 0);
    EXPECT_NE(report.text().find("3 records, 3 new in the history, 0 there already; 1 damaged records skipped"),
              std::string::npos)
        << report.text();

    std::vector<run_record> runs = runs_of(history);
    ASSERT_EQ(runs.size(), 3u);
    const run_record& drill = runs[0];
    EXPECT_EQ(drill.program, "ruda");
    EXPECT_EQ(drill.started_utc, 741880980 - 125);  // written 1993-07-05 14:03 less 2 minutes 5 seconds
    EXPECT_EQ(drill.seconds, 125);
    // The record gives no count of keys; 12 is what its two rows were asked, 12 + 0.
    EXPECT_EQ(drill.keys, 12);
    ASSERT_EQ(drill.characters.size(), 2u);
    EXPECT_EQ(drill.characters[0].character, utf8(u8"ａ"));
    EXPECT_EQ(drill.characters[0].right, 10);  // 83 % of 12 is 9.96
    EXPECT_EQ(drill.characters[1].character, utf8(u8"■"));
    EXPECT_EQ(drill.characters[1].right, 0);
    // Equal in all that the file says of them, the two runs still need ids of their own to be told
    // apart.
    EXPECT_NE(runs[0].id, runs[1].id);
    EXPECT_EQ(runs[2].program, "romaji");
    // 66 % of 3 is 1.98, which goes to the nearest whole number; cutting off the fraction would
    // give 1.
    EXPECT_EQ(runs[2].characters[0].right, 2);

    // The same file again, and the file grown by a record: only the new record is taken.
    write_file(stats, drill_record + drill_record + romaji_record + romaji_record);
    captured again;
    EXPECT_EQ(import_statistics_file(stats.c_str(), history, again.file), 0);
    // Both drill records and the first romaji one are found, which makes 3. The second romaji
    // record reads just like the first and is still new, since the history holds only one of them.
    EXPECT_NE(again.text().find("4 records, 1 new in the history, 3 there already"), std::string::npos)
        << again.text();
    EXPECT_EQ(runs_of(history).size(), 4u);
}

TEST(HistoryImport, AHugeLineIsSkippedAPieceAtATime) {
    temporary_folder folder("import");
    std::string stats = folder / "STATISTC.KBD", history = folder / "h.sqlite3";
    // 3 << 20 is 3,145,728 bytes with no line end until the \r\n that opens drill_record. They
    // count as one damaged record, and the whole record behind them must still be found.
    write_file(stats, std::string(3 << 20, 'x') + drill_record);
    captured report;
    EXPECT_EQ(import_statistics_file(stats.c_str(), history, report.file), 0);
    EXPECT_NE(report.text().find("1 records, 1 new in the history, 0 there already; 1 damaged records skipped"),
              std::string::npos)
        << report.text();
}

TEST(HistoryImport, WhatCannotBeImportedIsSaid) {
    temporary_folder folder("import");
    std::string history = folder / "h.sqlite3";
    captured missing;
    // "No such file" is the system's own wording, so the report has to carry the reason and not
    // just the failure.
    EXPECT_EQ(import_statistics_file((folder / "none.kbd").c_str(), history, missing.file), 1);
    EXPECT_NE(missing.text().find("No such file"), std::string::npos) << missing.text();
    captured off;
    EXPECT_EQ(import_statistics_file((folder / "none.kbd").c_str(), "", off.file), 1);
    EXPECT_NE(off.text().find("off"), std::string::npos);
    // A folder for a file: read fails part way.
    captured folder_given;
    // Linux lets a folder be opened for reading, so a check of the open alone would miss this
    // case.
    EXPECT_EQ(import_statistics_file(folder.path.c_str(), history, folder_given.file), 1);
    EXPECT_FALSE(folder_given.text().empty());
}

run_record exported_run() {
    run_record run;
    run.id = "0123456789abcdef0123456789abcdef";
    run.started_utc = 741880980;  // 1993-07-05 14:03:00 UTC
    // 540 minutes are nine hours, so 14:03 UTC must come out as 23:03 with +09:00.
    run.utc_offset_minutes = 540;
    run.program = "ruda";
    // The comma and the quotes make CSV quote the field and double its inner quotes, and make JSON
    // put a backslash before each quote.
    run.lesson = utf8(u8"lhj + rhj -file \"a,b\"");
    run.layout = run_layout::us101;
    run.seconds = 95.5;
    run.keys = 7;
    run.characters = {{utf8(u8"カ"), 5, 4, 2100, {{utf8(u8"キ"), 1}}}, {utf8(u8"■"), 2, 2, 800, {}}};
    return run;
}

TEST(HistoryExport, CsvRowPerRunAndCharacter) {
    temporary_folder folder("export");
    std::string history = folder / "h.sqlite3";
    ASSERT_TRUE(history_keep_run(history, exported_run()).ok);
    captured out, report;
    EXPECT_EQ(export_csv(history, out.file, report.file), 0);
    // One run with two characters gives two rows, and the run's 95.5 seconds and 7 keys stand in
    // both, so a sum over those columns counts the run twice. The keys typed instead have no
    // column.
    EXPECT_EQ(out.text(), utf8(u8"started,program,lesson,layout,character,asked,right,right_ms,seconds,keys\n"
                               u8"1993-07-05T23:03:00+09:00,ruda,\"lhj + rhj -file \"\"a,b\"\"\",101,カ,5,4,2100,95.5,7\n"
                               u8"1993-07-05T23:03:00+09:00,ruda,\"lhj + rhj -file \"\"a,b\"\"\",101,■,2,2,800,95.5,7\n"));
}

// Whole seconds stay whole numbers a spreadsheet reads, never "1e+02".
TEST(HistoryExport, SecondsWithoutAnExponent) {
    temporary_folder folder("export");
    std::string history = folder / "h.sqlite3";
    run_record run = exported_run();
    run.seconds = 100;
    ASSERT_TRUE(history_keep_run(history, run).ok);
    captured out, report;
    EXPECT_EQ(export_csv(history, out.file, report.file), 0);
    // The comma before and the 7 at the line's end pin 100 as the whole of the seconds field.
    EXPECT_NE(out.text().find(",100,7\n"), std::string::npos) << out.text();
}

TEST(HistoryExport, JsonOfEveryRun) {
    temporary_folder folder("export");
    std::string history = folder / "h.sqlite3";
    captured empty, report;
    // Nothing has been kept yet. A history without runs is no failure and still gives a JSON
    // array, an empty one.
    EXPECT_EQ(export_json(history, empty.file, report.file), 0);
    EXPECT_EQ(empty.text(), "[\n]\n");
    ASSERT_TRUE(history_keep_run(history, exported_run()).ok);
    captured out;
    EXPECT_EQ(export_json(history, out.file, report.file), 0);
    EXPECT_EQ(out.text(),
              utf8(u8"[\n{\"id\":\"0123456789abcdef0123456789abcdef\",\"started\":\"1993-07-05T23:03:00+09:00\","
                   u8"\"started_utc\":741880980,\"utc_offset_minutes\":540,\"program\":\"ruda\","
                   u8"\"lesson\":\"lhj + rhj -file \\\"a,b\\\"\",\"layout\":\"101\",\"seconds\":95.5,\"keys\":7,"
                   u8"\"characters\":[{\"character\":\"カ\",\"asked\":5,\"right\":4,\"right_ms\":2100,"
                   u8"\"instead\":{\"キ\":1}},{\"character\":\"■\",\"asked\":2,\"right\":2,\"right_ms\":800,"
                   u8"\"instead\":{}}]}\n]\n"));
}

TEST(HistoryExport, AnOutputThatCannotTakeItIsSaid) {
    temporary_folder folder("export");
    std::string history = folder / "h.sqlite3";
    ASSERT_TRUE(history_keep_run(history, exported_run()).ok);
    // /dev/full opens like a file but fails writes for want of space. So short an output first
    // sits in the stream's buffer, so the exporter sees the failure only if it flushes before
    // giving its result.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    captured report;
    EXPECT_EQ(export_csv(history, full, report.file), 1);
    EXPECT_NE(report.text().find("could not be written"), std::string::npos);
    std::fclose(full);
}

TEST(HistoryExport, StartWithItsOffset) {
    EXPECT_EQ(iso_8601_start(0, 0), "1970-01-01T00:00:00+00:00");
    // 330 minutes back from 14:03 is 08:33. The sign is written once and covers hours and minutes
    // together.
    EXPECT_EQ(iso_8601_start(741880980, -330), "1993-07-05T08:33:00-05:30");
}

}  // namespace
