/*
 * Turns values into text, stores the text in environment variables, and reads it back in a program
 * started later. Writers format a value and pass it to hand_on_text. Typed readers go through
 * take, which removes the variable first and parses afterwards, so a value that fails to parse is
 * gone from the environment too. The parsers are strict: stray characters, numbers out of range
 * and wrong lengths are refused.
 */
#include "platform/system/hand_over.h"

#include <cstdlib>

#include "platform/text/shown_text.h"

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// Digits, perhaps after a '-', within low to high; stops before a sum could leave 64 bits.
bool read_number(const std::string& text, size_t* at, int64_t low, int64_t high, int64_t* number) {
    // The digits are gathered as a magnitude and compared with the bound on their side of zero.
    // With low -20, "-35" stops at 35 > 20. On failure *at and *number keep their old values.
    const bool negative = *at < text.size() && text[*at] == '-';
    size_t i = *at + (negative ? 1 : 0);
    const size_t first_digit = i;
    const int64_t limit = negative ? -low : high;
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > limit) return false;
    }
    if (i == first_digit || limit < 0) return false;
    n = negative ? -n : n;
    // The loop checks only the bound farther from zero. With low 10 and high 99, "5" passes it and
    // is refused here.
    if (n < low || n > high) return false;
    *number = n;
    *at = i;
    return true;
}

// Lower case only, matching hex_digits; "A" gives -1.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Takes the field's text out of the environment; on a broken value, names it for the message.
std::optional<std::string> take(const char* field, std::string* broken) {
    std::optional<std::string> text = take_handed_text(field);
    // Filled in before anything is parsed, so it holds the text after a good read too; only
    // handed_broken gives it meaning.
    if (text) *broken = hand_over_variable(field) + "=" + shown_text(*text, quoted_word_most);
    return text;
}

}  // namespace

std::string number_text(int64_t number) { return std::to_string(number); }

std::string numbers_text(const std::vector<int64_t>& numbers) {
    std::string text;
    for (int64_t n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// High digit first, two per byte: the byte 0x3A becomes "3a". Zero bytes survive this way, though
// an environment string ends at the first one.
std::string bytes_text(const void* data, size_t size) {
    std::string text;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        text += hex_digits[bytes[i] >> 4];
        text += hex_digits[bytes[i] & 15];
    }
    return text;
}

bool read_number_text(const std::string& text, int64_t low, int64_t high, int64_t* number) {
    size_t at = 0;
    int64_t n = 0;
    // Text left after the number, as in "12 ", makes the whole value unreadable.
    if (!read_number(text, &at, low, high, &n) || at != text.size()) return false;
    *number = n;
    return true;
}

bool read_numbers_text(const std::string& text, int64_t low, int64_t high, std::vector<int64_t>* numbers) {
    numbers->clear();
    for (size_t at = 0; at < text.size();) {
        // Each number but the first needs one blank before it. A leading, doubled or trailing
        // blank leaves read_number without a digit and fails. Empty text gives an empty list,
        // matching numbers_text.
        if (at > 0 && text[at++] != ' ') return false;
        int64_t n = 0;
        if (!read_number(text, &at, low, high, &n)) return false;
        numbers->push_back(n);
    }
    return true;
}

bool read_bytes_text(const std::string& text, void* data, size_t size) {
    if (text.size() != 2 * size) return false;
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        const int high = hex_value(text[2 * i]), low = hex_value(text[2 * i + 1]);
        // The bytes before a bad digit are already written to data, so a caller must not use the
        // buffer after false.
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

std::string hand_over_variable(const char* field) { return std::string("RUDATYPE_HANDOVER_") + field; }

void hand_on_text(const char* field, const std::string& text) {
    setenv(hand_over_variable(field).c_str(), text.c_str(), 1);
}

void hand_on_number(const char* field, int64_t number) { hand_on_text(field, number_text(number)); }

void hand_on_numbers(const char* field, const std::vector<int64_t>& numbers) {
    hand_on_text(field, numbers_text(numbers));
}

void hand_on_bytes(const char* field, const void* data, size_t size) { hand_on_text(field, bytes_text(data, size)); }

void withdraw_handed(const char* field) { unsetenv(hand_over_variable(field).c_str()); }

std::optional<std::string> take_handed_text(const char* field) {
    const std::string variable = hand_over_variable(field);
    const char* value = std::getenv(variable.c_str());
    if (!value) return std::nullopt;
    // Copied before unsetenv, which may invalidate the pointer getenv gave.
    std::string taken = value;
    unsetenv(variable.c_str());
    return taken;
}

std::optional<std::string> handed_text(const char* field) {
    const char* text = std::getenv(hand_over_variable(field).c_str());
    if (!text) return std::nullopt;
    return std::string(text);
}

handed_result take_handed_number(const char* field, int64_t low, int64_t high, int64_t* number,
                                 std::string* broken) {
    std::optional<std::string> text = take(field, broken);
    if (!text) return handed_absent;
    return read_number_text(*text, low, high, number) ? handed_taken : handed_broken;
}

handed_result take_handed_numbers(const char* field, int64_t low, int64_t high, std::vector<int64_t>* numbers,
                                  std::string* broken) {
    // Cleared here as well, so an absent field leaves an empty list and not the caller's old
    // numbers.
    numbers->clear();
    std::optional<std::string> text = take(field, broken);
    if (!text) return handed_absent;
    return read_numbers_text(*text, low, high, numbers) ? handed_taken : handed_broken;
}

handed_result take_handed_bytes(const char* field, void* data, size_t size, std::string* broken) {
    std::optional<std::string> text = take(field, broken);
    if (!text) return handed_absent;
    return read_bytes_text(*text, data, size) ? handed_taken : handed_broken;
}
