#include "platform/headless/script_reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/headless/key_script.h"
#include "platform/system/signals.h"
#include "platform/text/shown_text.h"

namespace {

// A line of the limit with a CR before its LF is still whole; one byte more makes it too long.
constexpr size_t longest_kept_line = script_line_limit + 2;

// How much of a bad line its message shows.
constexpr size_t shown_line_most = 200;

bool is_regular_file(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Waits until the pipe or device has a byte or its end. An ending signal that comes meanwhile
// ends the program from here: the read would otherwise wait on for a writer that may never
// write.
void wait_for_input(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    while (poll(p, 2, -1) < 0 && errno == EINTR) end_if_signalled();
    end_if_signalled();
}

}  // namespace

script_read_result read_script_line(script_reader* reader, std::string* line) {
    line->clear();
    bool any = false;
    bool regular = is_regular_file(reader->fd);
    // Stops at the limit without waiting for the line's end, which may never come (an endless
    // line, /dev/zero); the line is then an error.
    while (line->size() < longest_kept_line) {
        char c;
        if (!regular) wait_for_input(reader->fd);
        ssize_t n = read(reader->fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return script_unreadable;
        if (n == 0) break;
        any = true;
        if (c == '\n') break;
        line->push_back(c);
    }
    if (!any) return script_end;
    ++reader->line_number;
    return script_line_read;
}

bool script_line_ready(const script_reader& reader) {
    struct stat st;
    if (fstat(reader.fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
    pollfd p = {reader.fd, POLLIN, 0};
    int n;
    do n = poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

bool check_rest_of_script(const script_reader& reader, std::string* error) {
    struct stat st;
    if (fstat(reader.fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    off_t offset = lseek(reader.fd, 0, SEEK_CUR);
    if (offset < 0) return true;
    int line_number = reader.line_number;
    std::string line;
    char chunk[4096];
    for (;;) {
        ssize_t n = pread(reader.fd, chunk, sizeof chunk, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        offset += n;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] != '\n') {
                line.push_back(chunk[i]);
                if (line.size() < longest_kept_line) continue;
            }
            ++line_number;
            script_command command;
            std::string reason;
            if (!parse_script_line(line, &command, &reason)) {
                *error = script_error(reader, line_number, line, reason);
                return false;
            }
            line.clear();
        }
    }
    if (!line.empty()) {
        script_command command;
        std::string reason;
        if (!parse_script_line(line, &command, &reason)) {
            *error = script_error(reader, line_number + 1, line, reason);
            return false;
        }
    }
    return true;
}

std::string script_error(const script_reader& reader, int line_number, const std::string& line,
                         const std::string& reason) {
    std::string_view shown = line;
    if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
    return shown_text(reader.path, shown_name_most) + ":" + std::to_string(line_number) + ": " +
           shown_text(shown, shown_line_most) + ": " + shown_text(reason);
}
