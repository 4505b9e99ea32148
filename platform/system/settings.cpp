#include "platform/system/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text/reader_language.h"
#include "platform/text/shown_text.h"

const char* setting_text(const char* name) {
    // Empty is unset, as for every setting.
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool setting_given(const char* name) { return setting_text(name) != nullptr; }

bool setting_starts_with(const char* name, const char* start) {
    const char* value = setting_text(name);
    return value && std::strncmp(value, start, std::strlen(start)) == 0;
}

namespace {

// A whole number of decimal digits from low to high, and nothing else: no sign, no blanks.
bool whole_number_in(const char* text, int64_t low, int64_t high, int64_t* value) {
    if (!*text) return false;
    int64_t n = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
        if (n > high) return false;  // stops before the sum could leave 64 bits
    }
    if (n < low) return false;
    *value = n;
    return true;
}

}  // namespace

std::string setting_refusal(const char* name, const char* what) {
    // The value may hold anything, escape sequences too: it is shown harmless and cut short.
    const char* value = setting_text(name);
    return std::string(name) + "=" + shown_text(value ? value : "", quoted_word_most) + ": " + platform_localized(what);
}

void refuse_setting(const char* name, const char* what) {
    std::fprintf(stderr, "%s\n", setting_refusal(name, what).c_str());
    std::exit(2);
}

std::optional<int64_t> setting_number(const char* name, int64_t low, int64_t high, const char* what) {
    const char* value = setting_text(name);
    if (!value) return std::nullopt;
    int64_t n = 0;
    if (!whole_number_in(value, low, high, &n)) refuse_setting(name, what);
    return n;
}
