// The statistics file's reader and writer. Any bytes: the reader does not crash, and every record
// it reads is written and read back as the same record. A record made from the bytes, within what
// the programs write (a heading of numbers, characters of two code page 932 bytes, counts, a
// rate or none, a time and a speed text): reader(writer(record)) is the record, and the reader
// finds it again when it stands between damaged pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "history/statistics_file_record.h"

namespace {

const char* const time_texts[] = {"訓練秒間： 0 秒", "訓練秒間： 45 秒", "訓練分間：2 分 5 秒", "訓練分間：30 分",
                                  "訓練時間：1 時間 0 分", "訓練時間：11 時間 59 分"};

statistics_file_record made_record(FuzzedDataProvider* in) {
    statistics_file_record r{};
    r.year = in->ConsumeIntegralInRange<int32_t>(0, 99999);
    r.month = in->ConsumeIntegralInRange<int32_t>(0, 99);
    r.day = in->ConsumeIntegralInRange<int32_t>(0, 99);
    r.weekday = in->ConsumeIntegralInRange<int32_t>(0, 6);
    r.hour = in->ConsumeIntegralInRange<int32_t>(0, 99);
    r.minute = in->ConsumeIntegralInRange<int32_t>(0, 99);
    size_t n = in->ConsumeIntegralInRange<size_t>(0, 200);
    for (size_t i = 0; i < n && in->remaining_bytes() > 0; ++i) {
        statistics_file_character c{};
        // A double-byte character: lead 81-9F or E0-FC, trail 40-FC without 7F.
        uint8_t lead = in->ConsumeIntegralInRange<uint8_t>(0x81, 0xBC);
        if (lead > 0x9F) lead = static_cast<uint8_t>(lead - 0xA0 + 0xE0);
        uint8_t trail = in->ConsumeIntegralInRange<uint8_t>(0x40, 0xFC);
        if (trail == 0x7F) trail = 0x80;
        c.form[0] = static_cast<char>(lead);
        c.form[1] = static_cast<char>(trail);
        c.asked = in->ConsumeIntegralInRange<int32_t>(0, INT32_MAX);
        c.rate = in->ConsumeBool() ? no_rate : in->ConsumeIntegralInRange<int32_t>(0, 100);
        r.characters.push_back(c);
    }
    r.time_text = time_texts[in->ConsumeIntegralInRange<size_t>(0, std::size(time_texts) - 1)];
    r.speed_text = "平均速度：" + std::to_string(in->ConsumeIntegralInRange<int32_t>(0, INT32_MAX)) + " 字／分";
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    long long skipped = 0;
    for (const statistics_file_record& r : read_statistics_text(bytes, &skipped)) {
        long long again_skipped = 0;
        auto again = read_statistics_text(statistics_text(r), &again_skipped);
        if (again.size() != 1 || !(again[0] == r) || again_skipped != 0) std::abort();
    }

    FuzzedDataProvider in(data, size);
    statistics_file_record made = made_record(&in);
    std::string text = statistics_text(made);
    auto read = read_statistics_text(text, &skipped);
    if (read.size() != 1 || !(read[0] == made) || skipped != 0) std::abort();
    // Between a record cut short and stray text, the whole record is still found.
    std::string around = text.substr(0, text.size() / 2) + text + "\r\nstray\r\n";
    read = read_statistics_text(around, &skipped);
    if (read.empty() || !(read.back() == made)) std::abort();
    return 0;
}
