/*
 * Writes a run's characters as one compact JSON array and reads such an array back. Writing
 * appends straight to a string. Reading moves a single json_cursor through nested take functions,
 * each of which consumes one piece of the grammar or returns false, and a failure is passed up
 * until characters_of_json throws the whole result away. The field order is fixed by position, so
 * characters_json and take_character must change together.
 */
#include "history/characters_json.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace {

// A reader over the text; every step fails without moving past the end.
struct json_cursor {
    std::string_view text;
    // Stays at or below text.size(), so the subtractions size() - at further down cannot wrap
    // around.
    size_t at;
};

void skip_blanks(json_cursor* c) {
    while (c->at < c->text.size() &&
           (c->text[c->at] == ' ' || c->text[c->at] == '\n' || c->text[c->at] == '\r' || c->text[c->at] == '\t'))
        ++c->at;
}

// On a mismatch only blanks have been passed, so a caller can try one character and then another,
// as is done for an empty list or a further comma.
bool take(json_cursor* c, char expected) {
    skip_blanks(c);
    if (c->at >= c->text.size() || c->text[c->at] != expected) return false;
    ++c->at;
    return true;
}

// A whole number that fits 64 bits, with an optional minus sign.
bool take_integer(json_cursor* c, int64_t* value) {
    skip_blanks(c);
    bool negative = c->at < c->text.size() && c->text[c->at] == '-';
    if (negative) ++c->at;
    size_t first = c->at;
    uint64_t magnitude = 0;
    while (c->at < c->text.size() && c->text[c->at] >= '0' && c->text[c->at] <= '9') {
        uint64_t digit = static_cast<uint64_t>(c->text[c->at] - '0');
        // Tests before multiplying, so that magnitude * 10 + digit cannot wrap past 64 bits and
        // pass for a small number.
        if (magnitude > (UINT64_MAX - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        ++c->at;
    }
    // Refuses a lone minus sign or no digits at all. The limit is the same for both signs, so the
    // negation cannot overflow, and the lowest 64-bit value is refused too.
    if (c->at == first || magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    *value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Reads in 64 bits first, so a number out of range is refused instead of cut down; *value is then
// left as it was.
bool take_int32(json_cursor* c, int32_t* value) {
    int64_t wide = 0;
    if (!take_integer(c, &wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
    *value = static_cast<int32_t>(wide);
    return true;
}

// The lead byte carries the top bits and each following byte six more. U+30AB, for example, takes
// the three-byte branch and becomes E3 82 AB.
void append_utf8(std::string* out, uint32_t code_point) {
    if (code_point < 0x80) {
        out->push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// Takes exactly four digits of either case and skips no blanks, because it reads inside a string.
bool take_hex4(json_cursor* c, uint32_t* value) {
    if (c->text.size() - c->at < 4) return false;
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        char h = c->text[c->at++];
        int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (digit < 0) return false;
        *value = *value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

// Decodes up to the closing quote; text that ends before it is a failure. Bytes from 0x80 up are
// copied as they stand, without a check that they form valid UTF-8.
bool take_string(json_cursor* c, std::string* out) {
    if (!take(c, '"')) return false;
    out->clear();
    while (c->at < c->text.size()) {
        char ch = c->text[c->at++];
        if (ch == '"') return true;
        // The cast matters where char is signed: a UTF-8 byte would otherwise be negative and be
        // refused as a control character.
        if (static_cast<unsigned char>(ch) < 0x20) return false;
        if (ch != '\\') {
            out->push_back(ch);
            continue;
        }
        if (c->at >= c->text.size()) return false;
        char escape = c->text[c->at++];
        switch (escape) {
            case '"': case '\\': case '/': out->push_back(escape); break;
            case 'b': out->push_back('\b'); break;
            case 'f': out->push_back('\f'); break;
            case 'n': out->push_back('\n'); break;
            case 'r': out->push_back('\r'); break;
            case 't': out->push_back('\t'); break;
            case 'u': {
                uint32_t unit = 0;
                if (!take_hex4(c, &unit)) return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    uint32_t low = 0;
                    if (c->text.size() - c->at < 2 || c->text[c->at] != '\\' || c->text[c->at + 1] != 'u') return false;
                    c->at += 2;
                    if (!take_hex4(c, &low) || low < 0xDC00 || low > 0xDFFF) return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    return false;
                }
                append_utf8(out, unit);
                break;
            }
            default: return false;
        }
    }
    return false;
}

// Appends without clearing, so the caller must hand in an empty list. A comma must be followed by
// another pair, so a trailing one fails.
bool take_instead(json_cursor* c, std::vector<typed_instead>* instead) {
    if (!take(c, '[')) return false;
    if (take(c, ']')) return true;
    do {
        typed_instead t;
        if (!take(c, '[') || !take_string(c, &t.character) || !take(c, ',') || !take_int32(c, &t.count) ||
            !take(c, ']'))
            return false;
        instead->push_back(std::move(t));
    } while (take(c, ','));
    return take(c, ']');
}

// The && chain reads strictly left to right and stops at the first piece that does not fit,
// leaving r partly filled.
bool take_character(json_cursor* c, character_result* r) {
    return take(c, '[') && take_string(c, &r->character) && take(c, ',') && take_int32(c, &r->asked) &&
           take(c, ',') && take_int32(c, &r->right) && take(c, ',') && take_integer(c, &r->right_ms) &&
           take(c, ',') && take_instead(c, &r->instead) && take(c, ']');
}

void append_number(std::string* out, long long value) {
    // The longest 64-bit number has 20 characters with its sign. to_chars writes no terminating
    // zero, hence the append by range.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out->append(digits, end);
}

}  // namespace

void append_json_string(std::string* out, std::string_view text) {
    out->push_back('"');
    for (char ch : text) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out->push_back('\\');
            out->push_back(ch);
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out->append(escape);
        } else {
            out->push_back(ch);
        }
    }
    out->push_back('"');
}

std::string characters_json(const std::vector<character_result>& characters) {
    std::string out = "[";
    for (size_t i = 0; i < characters.size(); ++i) {
        const character_result& c = characters[i];
        // The comma goes before every entry but the first, so an empty list comes out as [].
        if (i) out.push_back(',');
        out.push_back('[');
        append_json_string(&out, c.character);
        out.push_back(',');
        append_number(&out, c.asked);
        out.push_back(',');
        append_number(&out, c.right);
        out.push_back(',');
        append_number(&out, c.right_ms);
        out += ",[";
        for (size_t k = 0; k < c.instead.size(); ++k) {
            if (k) out.push_back(',');
            out.push_back('[');
            append_json_string(&out, c.instead[k].character);
            out.push_back(',');
            append_number(&out, c.instead[k].count);
            out.push_back(']');
        }
        out += "]]";
    }
    out.push_back(']');
    return out;
}

bool characters_of_json(std::string_view text, std::vector<character_result>* characters) {
    characters->clear();
    json_cursor c{text, 0};
    bool ok = take(&c, '[');
    if (ok && !take(&c, ']')) {
        do {
            // A fresh record for each entry, since take_instead adds to whatever list it is given.
            character_result r{};
            ok = take_character(&c, &r);
            if (ok) characters->push_back(std::move(r));
        } while (ok && take(&c, ','));
        ok = ok && take(&c, ']');
    }
    skip_blanks(&c);
    // Anything but blanks after the closing bracket makes the whole text invalid.
    ok = ok && c.at == text.size();
    if (!ok) characters->clear();
    return ok;
}
