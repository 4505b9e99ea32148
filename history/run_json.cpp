// The run's JSON codec over nlohmann-json, its parser without exceptions.
#include "history/run_json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "history/history_db.h"
#include "history/history_export.h"

namespace {

// Ordered, so that the keys typed instead keep their order, most often first.
using json = nlohmann::ordered_json;

constexpr int64_t max_started_utc = int64_t{1} << 40;  // far beyond any clock of this century
constexpr int32_t max_offset_minutes = 18 * 60;
constexpr double max_seconds = 7 * 24 * 3600.0;
constexpr int64_t max_keys = 100'000'000;
constexpr int64_t max_count = 100'000'000;
constexpr int64_t max_right_ms = int64_t{1} << 40;
constexpr int max_nesting = 6;  // the run, its characters, one character, its instead, one pair

// How deep the brackets nest, outside strings: a deeper text is refused before it is parsed.
int nesting_of(std::string_view text) {
    // Brackets are only counted, not matched by kind; whether they pair up is left to the parser.
    // The form in the header reaches 5: the run, its characters, one character, its instead.
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Takes integers only: 12.0 is a floating-point value to the library and is refused. *out is
// written only on success.
bool whole_number(const json& value, int64_t low, int64_t high, int64_t* out) {
    if (!value.is_number_integer()) return false;
    int64_t n = 0;
    if (value.is_number_unsigned()) {
        // The parser keeps integers without a minus sign as unsigned. One above INT64_MAX would
        // turn negative in the cast and could then slip under the upper bound, so it is refused
        // first.
        uint64_t u = value.get<uint64_t>();
        if (u > uint64_t{INT64_MAX}) return false;
        n = static_cast<int64_t>(u);
    } else {
        n = value.get<int64_t>();
    }
    if (n < low || n > high) return false;
    *out = n;
    return true;
}

// *out receives the string before its length is tested, so it may hold a refused text after false.
// The length is in bytes: "カ" counts as 3 in UTF-8.
bool text_field(const json& object, const char* name, size_t max_bytes, bool may_be_empty, std::string* out) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return false;
    *out = it->get<std::string>();
    return out->size() <= max_bytes && (may_be_empty || !out->empty());
}

bool number_field(const json& object, const char* name, int64_t low, int64_t high, int64_t* out) {
    auto it = object.find(name);
    return it != object.end() && whole_number(*it, low, high, out);
}

// Capital digits are refused too, so an id has one spelling only; new_run_id writes the same
// lowercase form.
bool hex_id(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool read_character(const json& entry, character_result* c, std::string* why) {
    int64_t asked = 0, right = 0, right_ms = 0;
    // The order matters: asked is read before right because it is the upper bound for right. With
    // asked 12, a right of 13 is refused.
    if (!entry.is_object() || !text_field(entry, "character", run_max_character_bytes, false, &c->character) ||
        !number_field(entry, "asked", 0, max_count, &asked) || !number_field(entry, "right", 0, asked, &right) ||
        !number_field(entry, "right_ms", 0, max_right_ms, &right_ms)) {
        *why = "a character without its character, asked, right (at most asked) or right_ms";
        return false;
    }
    // The casts lose nothing, since max_count (100,000,000) is below the largest int32_t.
    c->asked = static_cast<int32_t>(asked);
    c->right = static_cast<int32_t>(right);
    c->right_ms = right_ms;
    auto instead = entry.find("instead");
    // The object must be there even when nothing was typed instead; then it is {} and the list
    // stays empty.
    if (instead == entry.end() || !instead->is_object() || instead->size() > run_max_instead) {
        *why = "a character's instead is not an object of at most " + std::to_string(run_max_instead) + " keys";
        return false;
    }
    c->instead.clear();
    // The pairs are taken in the order of the text and not sorted again, so "most often first"
    // rests on the sender. A count of 0 is refused, since such a key would not have been typed at
    // all.
    for (auto pair = instead->begin(); pair != instead->end(); ++pair) {
        typed_instead t{pair.key(), 0};
        int64_t count = 0;
        if (t.character.empty() || t.character.size() > run_max_character_bytes ||
            !whole_number(pair.value(), 1, max_count, &count)) {
            *why = "a key typed instead without its character or count";
            return false;
        }
        t.count = static_cast<int32_t>(count);
        c->instead.push_back(std::move(t));
    }
    return true;
}

}  // namespace

std::string run_to_json(const run_record& run) { return run_json(run); }

// The size and nesting limits come before the parser, so that an oversized or deeply nested text
// costs no more than one pass. Some fields are written to *run as soon as they are checked, so
// after false *run may be half filled and is not to be used.
bool run_from_json(std::string_view text, run_record* run, std::string* why) {
    if (text.size() > run_json_max_bytes) {
        *why = "a run of more than " + std::to_string(run_json_max_bytes) + " bytes";
        return false;
    }
    if (nesting_of(text) > max_nesting) {
        *why = "a run nested deeper than a run can be";
        return false;
    }
    // The last argument turns exceptions off: a syntax error, or text after the object, gives a
    // discarded value, which the next line tests for.
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        *why = "not a JSON object (or not UTF-8)";
        return false;
    }
    int64_t started = 0, offset = 0, keys = 0;
    std::string layout;
    if (!text_field(value, "id", 32, false, &run->id) || !hex_id(run->id)) {
        *why = "the run's id is not 32 lowercase hexadecimal digits";
        return false;
    }
    // Members are looked up by name, so their order is free and names not asked for, such as
    // "started", are passed over.
    if (!number_field(value, "started_utc", 0, max_started_utc, &started) ||
        !number_field(value, "utc_offset_minutes", -max_offset_minutes, max_offset_minutes, &offset) ||
        !number_field(value, "keys", 0, max_keys, &keys)) {
        *why = "started_utc, utc_offset_minutes or keys missing or out of bounds";
        return false;
    }
    if (!text_field(value, "program", 16, false, &run->program) ||
        (run->program != "ruda" && run->program != "romaji")) {
        *why = "the program is neither ruda nor romaji";
        return false;
    }
    if (!text_field(value, "lesson", run_max_lesson_bytes, true, &run->lesson)) {
        *why = "the lesson is missing or longer than " + std::to_string(run_max_lesson_bytes) + " bytes";
        return false;
    }
    // The text waits in a local, because the run holds an enum that is set once all the single
    // fields have passed.
    if (!text_field(value, "layout", 8, false, &layout) || (layout != "JIS" && layout != "101")) {
        *why = "the layout is neither JIS nor 101";
        return false;
    }
    auto seconds = value.find("seconds");
    // is_number must come before get<double>(), which throws for a string or null. Whole numbers
    // are taken as well, so both 61 and 61.5 pass; the upper limit is seven days, 604,800 seconds.
    if (seconds == value.end() || !seconds->is_number() || !std::isfinite(seconds->get<double>()) ||
        seconds->get<double>() < 0 || seconds->get<double>() > max_seconds) {
        *why = "seconds missing or out of bounds";
        return false;
    }
    auto characters = value.find("characters");
    if (characters == value.end() || !characters->is_array() || characters->size() > run_max_characters) {
        *why = "characters is not a list of at most " + std::to_string(run_max_characters);
        return false;
    }
    // The bounds checked above make the narrowing of the offset exact: it lies within 1,080
    // minutes either way.
    run->started_utc = started;
    run->utc_offset_minutes = static_cast<int32_t>(offset);
    run->keys = keys;
    run->layout = layout == "101" ? run_layout::us101 : run_layout::jis;
    run->seconds = seconds->get<double>();
    // The caller's run may have been used before; without this its old characters would stay in
    // front of the new ones.
    run->characters.clear();
    for (const json& entry : *characters) {
        character_result c;
        // One bad entry refuses the whole run, with the reason set by read_character; the entries
        // before it remain in the list.
        if (!read_character(entry, &c, why)) return false;
        run->characters.push_back(std::move(c));
    }
    return true;
}
