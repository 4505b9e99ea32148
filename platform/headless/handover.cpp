#include "platform/headless/handover.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char keys_variable[] = "RUDATYPE_HANDOVER_KEYS";
const char clock_variable[] = "RUDATYPE_HANDOVER_CLOCK";
const char line_variable[] = "RUDATYPE_HANDOVER_LINE";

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
    unsetenv(keys_variable);
    unsetenv(clock_variable);
    unsetenv(line_variable);
}

}  // namespace

void put_handover(const handover& h) {
    int flags = fcntl(h.fd, F_GETFD);
    if (flags >= 0) fcntl(h.fd, F_SETFD, flags & ~FD_CLOEXEC);
    std::string keys = std::to_string(h.fd) + ":" + std::to_string(h.line_number);
    setenv(keys_variable, keys.c_str(), 1);
    if (h.has_clock) setenv(clock_variable, std::to_string(h.clock).c_str(), 1);
    else unsetenv(clock_variable);
    if (h.has_pending_line) setenv(line_variable, h.pending_line.c_str(), 1);
    else unsetenv(line_variable);
}

void withdraw_handover(int fd) {
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    clear_variables();
}

handover_result take_handover(handover* h, std::string* error) {
    *h = {};
    const char* keys = std::getenv(keys_variable);
    if (!keys) {
        clear_variables();
        return no_handover;
    }
    std::string keys_text = keys;
    const char* clock = std::getenv(clock_variable);
    std::string clock_text = clock ? clock : "";
    const char* line = std::getenv(line_variable);
    h->has_pending_line = line != nullptr;
    h->pending_line = line ? line : "";
    h->has_clock = clock != nullptr;
    clear_variables();

    int64_t fd = -1, line_number = -1;
    const char* rest = nullptr;
    if (!parse_number(keys_text.c_str(), ':', &fd, &rest) || !parse_number(rest + 1, '\0', &line_number, &rest) ||
        fd < 0 || fd > 1 << 20 || line_number < 0 || line_number > 1 << 30) {
        *error = std::string(keys_variable) + "=" + keys_text + ": not DESCRIPTOR:LINE";
        return handover_broken;
    }
    if (h->has_clock && !parse_number(clock_text.c_str(), '\0', &h->clock, &rest)) {
        *error = std::string(clock_variable) + "=" + clock_text + ": not a whole number of seconds";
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
