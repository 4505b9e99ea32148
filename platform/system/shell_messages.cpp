#include "platform/system/shell_messages.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/hand_over.h"
#include "platform/text/shown_text.h"

namespace {

// The hand-over's fields (hand_over.h): the kept lines, each with its line end, and whether a
// statistics file failed earlier in the session.
constexpr const char* messages_field = "SHELL_MESSAGES";
constexpr const char* statistics_field = "STATISTICS_FAILED";

// Messages come from failures, so a long session may repeat one many times; it is said once,
// and all of them together stay small enough to travel in the environment.
constexpr size_t kept_limit = 4096;

std::vector<std::string> kept;  // one line each, without its line end
size_t kept_size = 0;
bool screen_taken = false;      // a back end is open and owns the screen
bool statistics_failed = false; // by this program or one before it in the session

// The page shows standard error beside its screen, not under it (page/programs.js): there a
// message is said at once, while the program that has it still runs.
#ifdef __EMSCRIPTEN__
constexpr bool screen_hides_standard_error = false;
#else
constexpr bool screen_hides_standard_error = true;
#endif

// The text reaches a terminal: no byte of it may start an escape sequence or move the cursor.
std::string as_line(const std::string& text) {
    std::string_view line = text;
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return shown_text(line);
}

void keep(const std::string& line) {
    for (const std::string& k : kept)
        if (k == line) return;
    if (kept_size + line.size() + 1 > kept_limit) return;
    kept.push_back(line);
    kept_size += line.size() + 1;
}

std::string joined_lines() {
    std::string text;
    for (const std::string& line : kept) text += line + '\n';
    return text;
}

void write_to_standard_error(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR)) return;  // no standard error to write to
    }
}

}  // namespace

void platform_say_at_exit(const char* text) {
    if (!text) return;
    std::string line = as_line(text);
    if (screen_taken && screen_hides_standard_error) keep(line);
    else write_to_standard_error(line + '\n');
}

void platform_note_statistics_failure() { statistics_failed = true; }

int platform_exit_status() { return statistics_failed ? statistics_failure_status : 0; }

void write_shell_messages() {
    screen_taken = false;
    write_to_standard_error(joined_lines());
    kept.clear();
    kept_size = 0;
}

void hold_shell_messages() {
    screen_taken = true;
    if (take_handed_text(statistics_field)) statistics_failed = true;
    if (std::optional<std::string> handed = take_handed_text(messages_field)) {
        // Handed on as lines; whatever else the variable holds is cleaned like any text.
        const std::string& text = *handed;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            keep(as_line(text.substr(start, end - start)));
            start = end + 1;
        }
    }
}

void hand_on_shell_messages() {
    if (kept.empty()) withdraw_handed(messages_field);
    else hand_on_text(messages_field, joined_lines());
    if (statistics_failed) hand_on_text(statistics_field, "1");
}

void withdraw_handed_shell_messages() {
    withdraw_handed(messages_field);
    withdraw_handed(statistics_field);
}
