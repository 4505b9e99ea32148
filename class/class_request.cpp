/*
 * Checks and decodes the untrusted parts of a request, returning false for input that breaks a
 * rule. The header readers build on the smaller checks: bearer_token on valid_token,
 * basic_credentials on base64_decode, and form_fields on url_decode or the JSON parser. Output
 * parameters may be partly filled after a false, so a caller must look at the result first.
 */
#include "class/class_request.h"

#include <nlohmann/json.hpp>

namespace {

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one key or value, after the pair has been split; decoding earlier would let an escaped &
// or = split it. "a%26b+c" becomes "a&b c".
bool url_decode(std::string_view text, std::string* out) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            *out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" is refused, "%41" gives "A".
            if (i + 2 >= text.size()) return false;
            int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
            if (high < 0 || low < 0) return false;
            *out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            *out += c;
        }
    }
    return true;
}

constexpr char base64_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Collects six bits per character and writes a byte as soon as eight are there. "QUI=" gives the
// values 16, 20 and 8, and from them "AB"; the two bits left over are dropped.
bool base64_decode(std::string_view text, std::string* out) {
    out->clear();
    if (text.size() % 4 != 0) return false;
    unsigned bits = 0;
    int count = 0;
    size_t padding = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '=') {
            // Padding may stand only in the last two places.
            if (i + 2 < text.size() || ++padding > 2) return false;
            continue;
        }
        // A character after padding, as in "QQ=Q", is refused.
        if (padding) return false;
        const char* at = std::char_traits<char>::find(base64_alphabet, 64, c);
        if (!at) return false;
        bits = (bits << 6) | static_cast<unsigned>(at - base64_alphabet);
        count += 6;
        if (count >= 8) {
            count -= 8;
            *out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return true;
}

}  // namespace

bool valid_utf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence's length; 0 marks a byte that cannot start one.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the lead byte's payload bits: for C3 A9 that is 3, and the next byte makes it E9.
        uint32_t code = length == 1 ? c : c & (0x7f >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // The smallest code point each length may carry, indexed by length. C0 AF would decode to
        // 2F, which fits in one byte, so it is refused as overlong.
        static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

// Counts bytes, not characters: a limit of 40 holds 13 kana of three bytes each. why is written
// only on failure, worded to follow "must be".
bool valid_name(std::string_view text, size_t max_bytes, std::string* why) {
    if (text.empty() || text.size() > max_bytes) {
        *why = "a name of 1 to " + std::to_string(max_bytes) + " bytes";
        return false;
    }
    if (!valid_utf8(text)) {
        *why = "a name in UTF-8";
        return false;
    }
    bool blank = true;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            *why = "a name without control characters";
            return false;
        }
        if (c != ' ') blank = false;
    }
    if (blank) *why = "a name that is not blank";
    return !blank;
}

bool valid_join_code(std::string_view code) {
    if (code.size() != 8) return false;
    for (char c : code)
        if (!((c >= '2' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool valid_token(std::string_view token) {
    if (token.size() != 64) return false;
    for (char c : token)
        if (!hex_digit(c)) return false;
    return true;
}

bool bearer_token(std::string_view header, std::string* token) {
    constexpr std::string_view prefix = "Bearer ";
    if (header.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = header.substr(prefix.size());
    if (!valid_token(rest)) return false;
    *token = rest;
    return true;
}

bool basic_credentials(std::string_view header, std::string* name, std::string* password) {
    constexpr std::string_view prefix = "Basic ";
    // Bounds the work before decoding. The longest pair is 80 + 1 + 128 = 209 bytes, 280
    // characters in base64; the limit comes to 282.
    constexpr size_t max_encoded = (class_name_max_bytes + password_max_bytes + 1) * 4 / 3 + 4;
    if (header.substr(0, prefix.size()) != prefix || header.size() - prefix.size() > max_encoded) return false;
    std::string decoded;
    if (!base64_decode(header.substr(prefix.size()), &decoded)) return false;
    // The first colon separates, so a password may contain colons but a class name cannot.
    size_t colon = decoded.find(':');
    if (colon == std::string::npos) return false;
    *name = decoded.substr(0, colon);
    *password = decoded.substr(colon + 1);
    return name->size() <= class_name_max_bytes && password->size() <= password_max_bytes;
}

bool form_fields(std::string_view body, std::map<std::string, std::string>* fields) {
    fields->clear();
    if (body.size() > form_max_bytes) return false;
    if (!body.empty() && body.front() == '{') {
        // With exceptions turned off, a syntax error comes back as a discarded value.
        auto value = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
        if (value.is_discarded() || !value.is_object()) return false;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it.value().is_string()) return false;
            (*fields)[it.key()] = it.value().get<std::string>();
        }
        return true;
    }
    size_t start = 0;
    // An empty body gives no fields and true. A trailing & leaves an empty pair without =, which
    // is refused.
    while (start <= body.size() && !body.empty()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return false;
        std::string key, value;
        if (!url_decode(pair.substr(0, equals), &key) || !url_decode(pair.substr(equals + 1), &value)) return false;
        // emplace does not overwrite, so a repeated form field is noticed here.
        if (!fields->emplace(std::move(key), std::move(value)).second) return false;
        start = end + 1;
    }
    return true;
}
