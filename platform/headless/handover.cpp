#include "platform/headless/handover.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system/session_clock.h"
#include "platform/system/settings.h"

namespace {

bool parse_number(const char* text, char end, int64_t* value, const char** rest) {
    errno = 0;
    char* stop = nullptr;
    long long v = std::strtoll(text, &stop, 10);
    if (stop == text || errno != 0 || *stop != end) return false;
    *value = v;
    *rest = stop;
    return true;
}

void clear_variables() {
    withdraw_handed(handed_script);
    withdraw_handed(handed_script_clock);
    withdraw_handed(handed_script_line);
    withdraw_handed(handed_script_kana_lock);
}

std::string broken(handed_item item, const std::string& value, const char* what) {
    return std::string(handed_variable(item)) + "=" + value + ": " + what;
}

}  // namespace

void put_handover(const handover& h) {
    int flags = fcntl(h.fd, F_GETFD);
    if (flags >= 0) fcntl(h.fd, F_SETFD, flags & ~FD_CLOEXEC);
    hand_on(handed_script, std::to_string(h.fd) + ":" + std::to_string(h.line_number));
    if (h.has_clock) hand_on(handed_script_clock, std::to_string(h.clock));
    else withdraw_handed(handed_script_clock);
    if (h.has_pending_line) hand_on(handed_script_line, h.pending_line);
    else withdraw_handed(handed_script_line);
    if (h.kana_locked) hand_on(handed_script_kana_lock, "on");
    else withdraw_handed(handed_script_kana_lock);
}

void withdraw_handover(int fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    clear_variables();
}

handover_result take_handover(handover* h, std::string* error) {
    *h = {};
    std::optional<std::string> keys = take_handed(handed_script);
    std::optional<std::string> clock = take_handed(handed_script_clock);
    std::optional<std::string> line = take_handed(handed_script_line);
    std::optional<std::string> kana = take_handed(handed_script_kana_lock);
    if (!keys) return no_handover;
    h->kana_locked = kana.has_value();
    h->has_pending_line = line.has_value();
    h->pending_line = line.value_or("");
    h->has_clock = clock.has_value();

    int64_t fd = -1, line_number = -1;
    const char* rest = nullptr;
    if (!parse_number(keys->c_str(), ':', &fd, &rest) || !parse_number(rest + 1, '\0', &line_number, &rest) ||
        fd < 0 || fd > 1 << 20 || line_number < 0 || line_number > 1 << 30) {
        *error = broken(handed_script, *keys, "not DESCRIPTOR:LINE");
        return handover_broken;
    }
    if (h->has_clock &&
        (!parse_number(clock->c_str(), '\0', &h->clock, &rest) || h->clock < 0 || h->clock > clock_limit)) {
        *error = broken(handed_script_clock, *clock, "not a whole number of seconds from 0 to 2^53");
        return handover_broken;
    }
    int flags = fcntl(static_cast<int>(fd), F_GETFD);
    if (flags < 0) {
        *error = "the key script's descriptor " + std::to_string(fd) +
                 " handed over by the previous program is not open: " + std::strerror(errno);
        return handover_broken;
    }
    // Only this program carries it on; another one it starts gets it through put_handover.
    fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
    h->fd = static_cast<int>(fd);
    h->line_number = static_cast<int>(line_number);
    return handover_taken;
}
