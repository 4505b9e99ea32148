#include "history/record_import.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "history/cp932_text.h"
#include "history/history_db.h"
#include "history/run_log.h"
#include "platform/text/cp932_utf8.h"
#include "platform/text/reader_language.h"

namespace {

// The id of an imported record, 32 hex digits like every run's: a 128-bit hash of the record's
// fields (which give its text, and only it) and of how many like records came before it. Two
// lanes of 64 bits, each word mixed in with a multiply and a rotation, finished as MurmurHash3
// finishes.
struct record_hash {
    uint64_t a = 0x9E3779B97F4A7C15ULL, b = 0xC2B2AE3D27D4EB4FULL;
    void add(uint64_t word) {
        a = ((a ^ word) * 0x87C37B91114253D5ULL);
        a = (a << 31) | (a >> 33);
        b = ((b ^ word) * 0x4CF5AD432745937FULL);
        b = (b << 29) | (b >> 35);
        a += b;
    }
    void add(std::string_view text) {
        add(text.size());
        uint64_t word = 0;
        size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::memcpy(&word, text.data() + i, 8);
            add(word);
        }
        word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        add(word);
    }
    static uint64_t finish(uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        return h ^ (h >> 33);
    }
};

record_hash hash_of_record(const statistics_file_record& r) {
    record_hash h;
    h.add(static_cast<uint64_t>(static_cast<uint32_t>(r.year)) << 32 | static_cast<uint32_t>(r.month));
    h.add(static_cast<uint64_t>(static_cast<uint32_t>(r.day)) << 32 | static_cast<uint32_t>(r.weekday));
    h.add(static_cast<uint64_t>(static_cast<uint32_t>(r.hour)) << 32 | static_cast<uint32_t>(r.minute));
    h.add(r.characters.size());
    for (const statistics_file_character& c : r.characters) {
        uint64_t form = static_cast<uint8_t>(c.form[0]) << 8 | static_cast<uint8_t>(c.form[1]);
        h.add(form << 32 | static_cast<uint32_t>(c.asked));
        h.add(static_cast<uint32_t>(c.rate));
    }
    h.add(r.time_text);
    h.add(r.speed_text);
    return h;
}

std::string digest_id(record_hash h, int occurrence) {
    h.add(static_cast<uint64_t>(occurrence));
    uint64_t halves[2] = {record_hash::finish(h.a), record_hash::finish(h.b ^ h.a)};
    static const char digits[] = "0123456789abcdef";
    std::string id(32, '0');
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 16; ++i) id[static_cast<size_t>(16 * half + i)] = digits[(halves[half] >> (60 - 4 * i)) & 0xF];
    return id;
}

// Hiragana alone: the romaji program's kana; the drill never asks a hiragana.
bool all_hiragana(const statistics_file_record& record) {
    if (record.characters.empty()) return false;
    for (const statistics_file_character& c : record.characters) {
        uint8_t lead = static_cast<uint8_t>(c.form[0]), trail = static_cast<uint8_t>(c.form[1]);
        if (lead != 0x82 || trail < 0x9F || trail > 0xF1) return false;
    }
    return true;
}

constexpr size_t read_block = 1 << 20;

// Longer than any line of a record: the bytes of a longer one are taken a piece at a time, as
// lines that belong to no record, instead of being held whole.
constexpr size_t longest_line = 64 << 10;

// The lines of a file, a block at a time.
struct line_source {
    FILE* file;
    std::string buffer;
    size_t at;
    bool at_end;
    bool failed;
};

bool next_line(line_source* s, std::string_view* line) {
    for (;;) {
        size_t end = s->buffer.find('\n', s->at);
        if (end != std::string::npos) {
            *line = std::string_view(s->buffer).substr(s->at, end - s->at);
            s->at = end + 1;
            return true;
        }
        if (s->buffer.size() - s->at > longest_line) {
            *line = std::string_view(s->buffer).substr(s->at, longest_line);
            s->at += longest_line;
            return true;
        }
        if (s->at_end) {
            if (s->at >= s->buffer.size()) return false;
            *line = std::string_view(s->buffer).substr(s->at);
            s->at = s->buffer.size();
            return true;
        }
        s->buffer.erase(0, s->at);
        s->at = 0;
        size_t kept = s->buffer.size();
        s->buffer.resize(kept + read_block);
        size_t got = std::fread(s->buffer.data() + kept, 1, read_block, s->file);
        s->buffer.resize(kept + got);
        if (got < read_block) {
            s->at_end = true;
            s->failed = std::ferror(s->file) != 0;
        }
    }
}

// Days since 1970-01-01 of a date of the Gregorian calendar (Howard Hinnant's days_from_civil).
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

// The record's local time of writing as UTC seconds, by this machine's time zone. Not mktime,
// which looks the zone up again in the file system at every call.
int64_t utc_of_local(const statistics_file_record& r) {
    const int64_t as_if_utc =
        days_from_civil(r.year, r.month, r.day) * 86400 + int64_t{r.hour} * 3600 + int64_t{r.minute} * 60;
    int64_t t = as_if_utc - int64_t{utc_offset_minutes_at(as_if_utc)} * 60;
    // Once more, for a time near a change of the offset.
    return as_if_utc - int64_t{utc_offset_minutes_at(t)} * 60;
}

// Fills *run from the record, reusing what *run holds already: an import fills one run record
// tens of thousands of times.
void fill_run(const statistics_file_record& record, std::string id, run_record* run) {
    run->id = std::move(id);
    double seconds = seconds_of_time_text(record.time_text);
    run->seconds = seconds < 0 ? 0 : seconds;
    run->started_utc = utc_of_local(record) - static_cast<int64_t>(run->seconds);
    run->utc_offset_minutes = utc_offset_minutes_at(run->started_utc);
    run->program = all_hiragana(record) ? "romaji" : "ruda";
    run->lesson.clear();
    run->layout = run_layout::jis;
    run->keys = 0;
    run->characters.resize(record.characters.size());
    for (size_t i = 0; i < record.characters.size(); ++i) {
        const statistics_file_character& c = record.characters[i];
        character_result& r = run->characters[i];
        const utf8_char& form = cp932_double_utf8(static_cast<uint8_t>(c.form[0]), static_cast<uint8_t>(c.form[1]));
        if (form.length > 0) r.character.assign(form.bytes, form.length);
        else r.character = utf8_of_cp932(std::string_view(c.form, 2));
        r.asked = c.asked;
        r.right = 0;
        r.right_ms = 0;
        r.instead.clear();
        if (c.rate != no_rate && c.asked > 0)
            r.right = static_cast<int32_t>(std::llround(static_cast<double>(c.rate) * c.asked / 100.0));
        run->keys += c.asked;
    }
}

}  // namespace

run_record run_of_statistics_record(const statistics_file_record& record, int occurrence) {
    run_record run;
    fill_run(record, digest_id(hash_of_record(record), occurrence), &run);
    return run;
}

int import_statistics_file(const char* file, const std::string& path, FILE* report) {
    if (path.empty()) {
        std::fprintf(report, "rireki: %s\n", platform_localized("the history is off (RUDATYPE_HISTORY=off): nothing imported"));
        return 1;
    }
    FILE* in = std::fopen(file, "rb");
    if (!in) {
        std::fprintf(report, "rireki: %s: %s\n", file, std::strerror(errno));
        return 1;
    }
    line_source source{in, {}, 0, false, false};
    statistics_reader reader{};
    // How many records of each text came so far, by the first half of their hash: two texts that
    // share it only count each other's occurrences, and their ids differ all the same.
    std::unordered_map<uint64_t, int> seen;
    long long records = 0;
    auto next = [&](run_record* run) {
        std::string_view line;
        while (next_line(&source, &line)) {
            if (!read_statistics_line(&reader, line)) continue;
            ++records;
            record_hash hash = hash_of_record(reader.record);
            int occurrence = seen[hash.a]++;
            fill_run(reader.record, digest_id(hash, occurrence), run);
            return true;
        }
        finish_statistics_reading(&reader);
        return false;
    };
    long long kept = 0;
    history_outcome outcome = history_keep_runs(path, next, &kept);
    std::fclose(in);
    if (source.failed) {
        std::fprintf(report, "rireki: %s: %s\n", file, platform_localized("could not be read to its end; nothing imported"));
        return 1;
    }
    if (!outcome.ok) {
        std::fprintf(report, "rireki: %s\n", platform_localized_format("nothing imported: %s", outcome.message.c_str()).c_str());
        return 1;
    }
    std::string counts =
        platform_localized_format("%lld records, %lld new in the history, %lld there already", records, kept, records - kept);
    if (reader.skipped > 0) counts += platform_localized_format("; %lld damaged records skipped", reader.skipped);
    std::fprintf(report, "rireki: %s: %s\n", file, counts.c_str());
    return 0;
}

int rireki_import(const char* file) { return import_statistics_file(file, history_path(), stderr); }
