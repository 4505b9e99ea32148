#include "history/record_import.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "history/cp932_text.h"
#include "history/history_db.h"
#include "history/run_log.h"

namespace {

// 128-bit FNV-1a: the id of an imported record, 32 hex digits like every run's.
std::string digest_id(std::string_view text, int occurrence) {
    using u128 = unsigned __int128;
    const u128 prime = (static_cast<u128>(0x0000000001000000ULL) << 64) | 0x000000000000013BULL;
    u128 hash = (static_cast<u128>(0x6C62272E07BB0142ULL) << 64) | 0x62B821756295C58DULL;
    auto mix = [&](unsigned char byte) {
        hash ^= byte;
        hash *= prime;
    };
    for (char c : text) mix(static_cast<unsigned char>(c));
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(occurrence >> shift));
    static const char digits[] = "0123456789abcdef";
    std::string id(32, '0');
    for (int i = 31; i >= 0; --i, hash >>= 4) id[static_cast<size_t>(i)] = digits[static_cast<int>(hash & 0xF)];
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

run_record run_with_id(const statistics_file_record& record, const std::string& id) {
    run_record run;
    run.id = id;
    double seconds = seconds_of_time_text(record.time_text);
    run.seconds = seconds < 0 ? 0 : seconds;
    struct tm written = {};
    written.tm_year = record.year - 1900;
    written.tm_mon = record.month - 1;
    written.tm_mday = record.day;
    written.tm_hour = record.hour;
    written.tm_min = record.minute;
    written.tm_isdst = -1;
    time_t at = mktime(&written);
    run.started_utc = static_cast<int64_t>(at) - static_cast<int64_t>(run.seconds);
    run.utc_offset_minutes = utc_offset_minutes_at(run.started_utc);
    run.program = all_hiragana(record) ? "romaji" : "ruda";
    run.layout = run_layout::jis;
    run.keys = 0;
    for (const statistics_file_character& c : record.characters) {
        character_result r{utf8_of_cp932(std::string_view(c.form, 2)), c.asked, 0, 0, {}};
        if (c.rate != no_rate && c.asked > 0)
            r.right = static_cast<int32_t>(std::llround(static_cast<double>(c.rate) * c.asked / 100.0));
        run.keys += c.asked;
        run.characters.push_back(std::move(r));
    }
    return run;
}

}  // namespace

run_record run_of_statistics_record(const statistics_file_record& record, int occurrence) {
    return run_with_id(record, digest_id(statistics_text(record), occurrence));
}

int import_statistics_file(const char* file, const std::string& path, FILE* report) {
    if (path.empty()) {
        std::fprintf(report, "rireki: the history is off (RUDATYPE_HISTORY=off): nothing imported\n");
        return 1;
    }
    FILE* in = std::fopen(file, "rb");
    if (!in) {
        std::fprintf(report, "rireki: %s: %s\n", file, std::strerror(errno));
        return 1;
    }
    line_source source{in, {}, 0, false, false};
    statistics_reader reader{};
    std::unordered_map<std::string, int> seen;
    long long records = 0;
    auto next = [&](run_record* run) {
        std::string_view line;
        while (next_line(&source, &line)) {
            if (!read_statistics_line(&reader, line)) continue;
            ++records;
            std::string text = statistics_text(reader.record);
            std::string first_id = digest_id(text, 0);
            int occurrence = seen[first_id]++;
            *run = run_with_id(reader.record, occurrence == 0 ? first_id : digest_id(text, occurrence));
            return true;
        }
        finish_statistics_reading(&reader);
        return false;
    };
    long long kept = 0;
    history_outcome outcome = history_keep_runs(path, next, &kept);
    std::fclose(in);
    if (source.failed) {
        std::fprintf(report, "rireki: %s: could not be read to its end; nothing imported\n", file);
        return 1;
    }
    if (!outcome.ok) {
        std::fprintf(report, "rireki: nothing imported: %s\n", outcome.message.c_str());
        return 1;
    }
    std::fprintf(report, "rireki: %s: %lld records, %lld new in the history, %lld there already", file, records, kept,
                 records - kept);
    if (reader.skipped > 0) std::fprintf(report, "; %lld damaged records skipped", reader.skipped);
    std::fprintf(report, "\n");
    return 0;
}

int rireki_import(const char* file) { return import_statistics_file(file, history_path(), stderr); }
