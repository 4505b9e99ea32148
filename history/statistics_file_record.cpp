// Writing and reading the records of the statistics file.
#include "history/statistics_file_record.h"

#include <cstdio>
#include <cstring>

namespace {

// The position in the list is the weekday number, Sunday 0, for writing and reading alike. These
// texts and the labels below are matched byte for byte with the file.
const char* const weekday_names[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
constexpr int weekday_count = 7;

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view character_label = "文字　：　";
constexpr std::string_view asked_label = "　　　質問回数　：　";
constexpr std::string_view rate_label = "　　　正答率　：　";
constexpr std::string_view no_rate_text = "---";
constexpr std::string_view time_heading = "訓練";
constexpr std::string_view speed_heading = "平均速度：";

void append_number(std::string* out, const char* format, long long value) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    // snprintf returns the length the full text would have had, so a cut text is limited to the 31
    // bytes really in the buffer; a negative result adds nothing.
    if (n > 0) out->append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// A run of digits at the front of text, taken off; false when there is none or it overflows.
bool take_number(std::string_view* text, int32_t* value) {
    size_t n = 0;
    int64_t v = 0;
    while (n < text->size() && (*text)[n] >= '0' && (*text)[n] <= '9') {
        v = v * 10 + ((*text)[n] - '0');
        // Testing after each digit keeps v small enough that the next multiplication by ten cannot
        // overflow 64 bits. Nothing has been taken off text at this point.
        if (v > INT32_MAX) return false;
        ++n;
    }
    if (n == 0) return false;
    *value = static_cast<int32_t>(v);
    text->remove_prefix(n);
    return true;
}

// text moves only on a match, so a caller can try several alternatives in turn from the same
// place.
bool take_text(std::string_view* text, std::string_view expected) {
    if (text->substr(0, expected.size()) != expected) return false;
    text->remove_prefix(expected.size());
    return true;
}

void take_blanks(std::string_view* text) {
    while (!text->empty() && text->front() == ' ') text->remove_prefix(1);
}

// Works on its own copy of the line but writes into *r as it goes, so a line that fails half way
// leaves some date fields changed. The callers allow for this: *r is then a record being dropped
// or not yet begun.
bool read_heading(std::string_view line, statistics_file_record* r) {
    if (!(take_number(&line, &r->year) && take_text(&line, "年") && take_number(&line, &r->month) &&
          take_text(&line, "月") && take_number(&line, &r->day) && take_text(&line, "日")))
        return false;
    r->weekday = -1;
    for (int w = 0; w < weekday_count; ++w)
        if (take_text(&line, weekday_names[w])) {
            r->weekday = w;
            break;
        }
    return r->weekday >= 0 && take_number(&line, &r->hour) && take_text(&line, "時") &&
           take_number(&line, &r->minute) && take_text(&line, "分") && line.empty();
}

bool read_character(std::string_view line, statistics_file_character* c) {
    // The two bytes must be there before memcpy takes them; they are copied as they are, without a
    // check that they form a character.
    if (!take_text(&line, character_label) || line.size() < 2) return false;
    std::memcpy(c->form, line.data(), 2);
    line.remove_prefix(2);
    if (!take_text(&line, asked_label)) return false;
    // The writer pads the count to five places, so "   12" needs its blanks taken off before the
    // number.
    take_blanks(&line);
    if (!take_number(&line, &c->asked) || !take_text(&line, rate_label)) return false;
    if (take_text(&line, no_rate_text)) {
        c->rate = no_rate;
        return line.empty();
    }
    take_blanks(&line);
    return take_number(&line, &c->rate) && take_text(&line, " %") && line.empty();
}

// "平均速度：56 字／分"
bool is_speed_text(std::string_view line) {
    int32_t speed = 0;
    // The number only has to be there; its value is dropped, as the record keeps the line itself.
    // For "平均速度：56 字／分" the part left to compare is " 字／分".
    return take_text(&line, speed_heading) && take_number(&line, &speed) && line == " 字／分";
}

// The stages of a record, each named by the line it waits for.
enum stage : int {
    between_records,   // a heading, after empty lines
    stray_lines,       // lines that belong to no record (counted once), until a heading
    first_character,   // the first character line
    more_characters,   // another character line, or the empty line before the time
    time_line,
    speed_line,
};

// The line is out of place: the record so far is skipped, and the line may begin the next. What
// follows up to the next heading is what is left of the damaged record, not counted again.
void skip_record(statistics_reader* reader, std::string_view line) {
    ++reader->skipped;
    // When a heading turns up inside an unfinished record, the old one is counted and the new one
    // begins with this very line, so a cut record does not take the next with it. The character
    // list is left for the caller to clear.
    reader->stage = read_heading(line, &reader->record) ? first_character : stray_lines;
}

}  // namespace

bool operator==(const statistics_file_character& a, const statistics_file_character& b) {
    // form has no terminating zero, so exactly its two bytes are compared.
    return std::memcmp(a.form, b.form, 2) == 0 && a.asked == b.asked && a.rate == b.rate;
}

bool operator==(const statistics_file_record& a, const statistics_file_record& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.weekday == b.weekday && a.hour == b.hour &&
           a.minute == b.minute && a.characters == b.characters && a.time_text == b.time_text &&
           a.speed_text == b.speed_text;
}

std::string statistics_text(const statistics_file_record& r) {
    std::string out;
    // Only an estimate to save reallocations; a longer record still fits.
    out.reserve(64 + 64 * r.characters.size());
    out.append(line_end);
    out.append(line_end);
    append_number(&out, "%lld年", r.year);
    append_number(&out, "%lld月", r.month);
    append_number(&out, "%lld日", r.day);
    // A weekday outside 0 to 6 is written as Sunday, which keeps the index inside the list.
    out += weekday_names[r.weekday >= 0 && r.weekday < weekday_count ? r.weekday : 0];
    append_number(&out, "%lld時", r.hour);
    append_number(&out, "%lld分", r.minute);
    out.append(line_end);
    for (const statistics_file_character& c : r.characters) {
        out.append(character_label);
        out.append(c.form, 2);
        out.append(asked_label);
        // Right-aligned in five places: 12 becomes "   12". A number with more digits widens the
        // line, and the reader takes it all the same.
        append_number(&out, "%5lld", c.asked);
        out.append(rate_label);
        if (c.rate == no_rate) out.append(no_rate_text);
        else append_number(&out, "%3lld %%", c.rate);
        out.append(line_end);
    }
    out.append(line_end);
    out += r.time_text;
    out.append(line_end);
    out += r.speed_text;
    out.append(line_end);
    return out;
}

// A whole record moves the stage from between_records through first_character, more_characters,
// time_line and speed_line and back. A line that does not fit is handed to skip_record, which
// picks the stage to go on from. The parts gather in reader->record, so a caller must copy it
// before the next line.
bool read_statistics_line(statistics_reader* reader, std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    statistics_file_record& r = reader->record;
    switch (reader->stage) {
        case between_records:
        case stray_lines:
            if (read_heading(line, &r)) {
                reader->stage = first_character;
                // The record object is used again for each record, so the characters of the one
                // before must go; the other fields are overwritten.
                r.characters.clear();
            } else if (!line.empty() && reader->stage == between_records) {
                // Only the first stray line counts. After it the stage is stray_lines, where
                // further lines pass uncounted until a heading.
                ++reader->skipped;
                reader->stage = stray_lines;
            }
            return false;
        case first_character:
        case more_characters: {
            // This holds for the first line after the heading too, so a record without any
            // characters is accepted.
            if (line.empty()) {
                reader->stage = time_line;
                return false;
            }
            statistics_file_character c;
            // The 1025th character line is treated like a misplaced one, and the whole record is
            // skipped.
            if (!read_character(line, &c) || r.characters.size() >= most_record_characters) {
                skip_record(reader, line);
                // skip_record found a heading, so the characters gathered so far belong to the
                // dropped record.
                if (reader->stage == first_character) r.characters.clear();
                return false;
            }
            r.characters.push_back(c);
            reader->stage = more_characters;
            return false;
        }
        case time_line:
            // The seconds are not kept here, only the text; a negative result means the line is no
            // time text, and the break leads to skip_record below.
            if (seconds_of_time_text(line) < 0) break;
            r.time_text.assign(line);
            reader->stage = speed_line;
            return false;
        case speed_line:
            if (!is_speed_text(line)) break;
            r.speed_text.assign(line);
            reader->stage = between_records;
            return true;
    }
    skip_record(reader, line);
    if (reader->stage == first_character) r.characters.clear();
    return false;
}

void finish_statistics_reading(statistics_reader* reader) {
    // In stray_lines the damage was counted when it was met, so counting it here would double it.
    // skipped itself is not reset, so it runs on if the reader is used for another text.
    if (reader->stage != between_records && reader->stage != stray_lines) ++reader->skipped;
    reader->stage = between_records;
}

std::vector<statistics_file_record> read_statistics_text(std::string_view text, long long* skipped) {
    // The empty braces matter: they set the stage to 0, which is between_records, and skipped to
    // 0.
    statistics_reader reader{};
    std::vector<statistics_file_record> records;
    while (!text.empty()) {
        // Searching for the byte is enough, since the second byte of a Shift-JIS character is
        // never a line feed.
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (read_statistics_line(&reader, line)) records.push_back(reader.record);
        // A last line without a line end has been read by now; there is nothing left to remove.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    finish_statistics_reading(&reader);
    *skipped = reader.skipped;
    return records;
}

double seconds_of_time_text(std::string_view text) {
    if (!take_text(&text, time_heading)) return -1;
    // The heading's unit (時間, 分間, 秒間) and the colon.
    if (!(take_text(&text, "時間：") || take_text(&text, "分間：") || take_text(&text, "秒間："))) return -1;
    static const struct {
        std::string_view unit;
        int seconds;
    } units[] = {{"時間", 3600}, {"分", 60}, {"秒", 1}};
    // A double, so that a large count of hours times 3600 does not overflow an int.
    double total = 0;
    bool any = false;
    // Each unit is tried once, largest first, on a copy, and text moves only when number and unit
    // both match. For "2 分 5 秒" the hours find 2 but not 時間 and leave it, the minutes add 120 and
    // the seconds 5, which gives 125.
    for (const auto& u : units) {
        std::string_view rest = text;
        take_blanks(&rest);
        int32_t n = 0;
        if (!take_number(&rest, &n)) continue;
        take_blanks(&rest);
        if (!take_text(&rest, u.unit)) continue;
        total += static_cast<double>(n) * u.seconds;
        any = true;
        text = rest;
    }
    take_blanks(&text);
    // A heading without any amount gives -1, and so does text left over, as when the units stand
    // in another order: "5 秒 2 分" leaves "2 分".
    return any && text.empty() ? total : -1;
}
