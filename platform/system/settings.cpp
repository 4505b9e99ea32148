#include "platform/system/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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

std::string setting_refusal(const char* name, const char* what) {
    // The value may hold anything, escape sequences too: it is shown harmless and cut short.
    const char* value = setting_text(name);
    return std::string(name) + "=" + shown_text(value ? value : "", quoted_word_most) + ": " + what;
}

void refuse_setting(const char* name, const char* what) {
    std::fprintf(stderr, "%s\n", setting_refusal(name, what).c_str());
    std::exit(2);
}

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

std::optional<int64_t> setting_number(const char* name, int64_t low, int64_t high, const char* what) {
    const char* value = setting_text(name);
    if (!value) return std::nullopt;
    int64_t n = 0;
    if (!whole_number_in(value, low, high, &n)) refuse_setting(name, what);
    return n;
}

namespace {

struct handed_name {
    handed_item item;
    const char* variable;
};

const handed_name handed_names[] = {
    {handed_backend, "RUDATYPE_HANDOVER_BACKEND"},   {handed_clock_offset, "RUDATYPE_HANDOVER_CLOCK_OFFSET"},
    {handed_window, "RUDATYPE_HANDOVER_WINDOW"},     {handed_terminal, "RUDATYPE_HANDOVER_TERMINAL"},
    {handed_script, "RUDATYPE_HANDOVER_KEYS"},       {handed_script_clock, "RUDATYPE_HANDOVER_CLOCK"},
    {handed_script_line, "RUDATYPE_HANDOVER_LINE"},  {handed_shell_messages, "RUDATYPE_HANDOVER_SHELL_MESSAGES"},
    {handed_script_kana_lock, "RUDATYPE_HANDOVER_KANA"}, {handed_statistics_failure, "RUDATYPE_HANDOVER_STATISTICS_FAILED"},
};

}  // namespace

const char* handed_variable(handed_item item) {
    for (const handed_name& h : handed_names)
        if (h.item == item) return h.variable;
    return "RUDATYPE_HANDOVER";
}

std::optional<std::string> take_handed(handed_item item) {
    const char* value = std::getenv(handed_variable(item));
    if (!value) return std::nullopt;
    std::string taken = value;
    unsetenv(handed_variable(item));
    return taken;
}

void hand_on(handed_item item, const std::string& value) { setenv(handed_variable(item), value.c_str(), 1); }

void withdraw_handed(handed_item item) { unsetenv(handed_variable(item)); }
