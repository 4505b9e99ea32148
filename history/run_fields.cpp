/*
 * Packs a run into ten length-prefixed fields and unpacks it again. The writer appends the fields
 * in one fixed order, and the reader takes them by the same positions, so the two must change
 * together. Reading splits off all ten fields first, then converts and checks them, and moves the
 * caller's position only when everything has passed. Runs can therefore stand back to back in one
 * text and be read by calling again with the same position.
 */
#include "history/run_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "history/characters_json.h"
#include "history/history_db.h"
#include "history/history_export.h"

namespace {

constexpr size_t fields_a_run = 10;
// Nine digits keep a length below 1,000,000,000, so neither the sum that builds it nor the
// position after it overflows, even where size_t has 32 bits.
constexpr size_t most_length_digits = 9;

void append_field(std::string* out, std::string_view field) {
    *out += std::to_string(field.size());
    out->push_back(':');
    out->append(field);
}

// "3:abc" from position 0 has its colon at 1, gives the field "abc" and moves *at to 5. As the
// length decides where a field ends, the field itself may hold colons or digits. On false, *at and
// *field are untouched.
bool take_field(std::string_view text, size_t* at, std::string_view* field) {
    size_t colon = text.find(':', *at);
    if (colon == std::string_view::npos || colon == *at || colon - *at > most_length_digits) return false;
    size_t length = 0;
    for (size_t i = *at; i < colon; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        length = length * 10 + static_cast<size_t>(text[i] - '0');
    }
    // The colon lies inside text, so the subtraction cannot wrap; a field that ends exactly with
    // the text still passes.
    if (length > text.size() - colon - 1) return false;
    *field = text.substr(colon + 1, length);
    *at = colon + 1 + length;
    return true;
}

// Decimal text alone, as strtoll and strtod read it whole; empty or trailing text is no number.
bool integer_of(std::string_view text, long long* value) {
    std::string digits(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an earlier error would make a good
    // number fail.
    errno = 0;
    *value = std::strtoll(digits.c_str(), &end, 10);
    return !digits.empty() && *end == '\0' && errno == 0;
}

bool real_of(std::string_view text, double* value) {
    std::string digits(text);
    char* end = nullptr;
    *value = std::strtod(digits.c_str(), &end);
    // strtod also reads "inf" and "nan", and gives infinity for a number too large; none of these
    // may become a practice time.
    return !digits.empty() && *end == '\0' && std::isfinite(*value);
}

}  // namespace

std::string run_fields(const run_record& run) {
    // Seventeen digits read back as the same double, here and in the page.
    char seconds[40];
    std::snprintf(seconds, sizeof seconds, "%.17g", run.seconds);
    std::string out;
    append_field(&out, run.id);
    append_field(&out, std::to_string(run.started_utc));
    append_field(&out, std::to_string(run.utc_offset_minutes));
    append_field(&out, run.program);
    append_field(&out, run.lesson);
    append_field(&out, layout_name(run.layout));
    append_field(&out, seconds);
    append_field(&out, std::to_string(run.keys));
    append_field(&out, characters_json(run.characters));
    append_field(&out, csv_rows(run));
    return out;
}

bool read_run_fields(std::string_view text, size_t* at, run_record* run) {
    std::string_view f[fields_a_run];
    // The position is moved on a copy, so a run cut short in any field leaves *at where it was.
    size_t end = *at;
    for (std::string_view& field : f)
        if (!take_field(text, &end, &field)) return false;
    long long started = 0, offset = 0, keys = 0;
    double seconds = 0;
    constexpr long long most_offset_minutes = 24 * 60;
    // The characters come last in the chain, because they are parsed straight into *run while the
    // other fields wait in locals.
    if (f[0].empty() || !integer_of(f[1], &started) || !integer_of(f[2], &offset) || offset < -most_offset_minutes ||
        offset > most_offset_minutes || !real_of(f[6], &seconds) || !integer_of(f[7], &keys) ||
        (f[5] != "JIS" && f[5] != "101") || !characters_of_json(f[8], &run->characters))
        return false;
    run->id = f[0];
    run->started_utc = started;
    run->utc_offset_minutes = static_cast<int32_t>(offset);
    run->program = f[3];
    run->lesson = f[4];
    run->layout = f[5] == "101" ? run_layout::us101 : run_layout::jis;
    run->seconds = seconds;
    run->keys = keys;
    *at = end;
    return true;
}
