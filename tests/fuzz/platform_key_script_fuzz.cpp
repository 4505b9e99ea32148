// Any key script, line by line as the headless back end reads it: a line is parsed or refused
// with a reason, never longer than its limit, whose message holds no control byte and stays
// within 1,000 bytes; what a parsed line gives holds together; and the
// rest of a text cut anywhere between its characters, as a program hands it over to the next,
// parses again into the presses still to come.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/key_script.h"
#include "platform/headless/script_reader.h"
#include "platform/text/shown_text.h"

namespace {

constexpr int64_t century_seconds = 100LL * 366 * 24 * 3600;

bool same_presses(const script_command& a, const script_command& b, size_t from) {
    if (b.keys.size() != a.keys.size() - from) return false;
    for (size_t i = 0; i < b.keys.size(); ++i)
        if (a.keys[from + i].code != b.keys[i].code || a.keys[from + i].shift_state != b.keys[i].shift_state)
            return false;
    return true;
}

void check_line(const script_reader& reader, const std::string& line) {
    if (line.size() > script_line_limit + 2 || line.find('\n') != std::string::npos) std::abort();
    script_command command;
    std::string reason;
    if (!parse_script_line(line, &command, &reason)) {
        if (reason.empty()) std::abort();
        // The message reaches a terminal: nothing in it may act there, and it stays short.
        const std::string message = script_error(reader, reader.line_number, line, reason);
        if (message.size() > 1000 || !is_shown_text(message)) std::abort();
        return;
    }
    switch (command.kind) {
    case script_nothing: break;
    case script_key:
        if (command.keys.size() != 1) std::abort();
        break;
    case script_kana_lock:  // the lock turns over; no press of its own
        if (!command.keys.empty()) std::abort();
        break;
    case script_wait:
        if (command.seconds < 0 || command.seconds > century_seconds) std::abort();
        break;
    case script_snap:
        if (command.text.empty() || command.text.size() > 100 || command.text.find('/') != std::string::npos)
            std::abort();
        break;
    case script_type: {
        const std::vector<size_t>& at = command.key_offsets;
        if (command.keys.empty() || at.size() != command.keys.size() || at[0] != 0) std::abort();
        for (size_t i = 0; i < at.size(); ++i) {
            if (at[i] >= command.text.size() || (i > 0 && at[i] <= at[i - 1])) std::abort();
            script_command rest;
            if (!parse_script_line("type " + command.text.substr(at[i]), &rest, &reason)) std::abort();
            if (rest.kind != script_type || !same_presses(command, rest, i)) std::abort();
        }
        break;
    }
    default: std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memfd_create("keys", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    lseek(fd, 0, SEEK_SET);
    script_reader reader = script_reader_of(fd, "keys", 0);
    std::string error;
    if (!check_rest_of_script(reader, &error) && (error.size() > 1000 || !is_shown_text(error))) std::abort();
    if (lseek(fd, 0, SEEK_CUR) != 0) std::abort();  // the look ahead leaves the place as it was

    std::string line;
    size_t lines = 0;
    for (script_read_result got; (got = read_script_line(&reader, &line)) == script_line_read;) {
        check_line(reader, line);
        ++lines;
        if (static_cast<size_t>(reader.line_number) != lines) std::abort();
    }
    // Handed over now, the next program would read on after the last line.
    sync_script_reader(&reader);
    if (lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(size)) std::abort();

    // Read again as the back end reads, the blank lines skipped: the same lines, counted alike.
    lseek(fd, 0, SEEK_SET);
    script_reader again = script_reader_of(fd, "keys", 0);
    for (;;) {
        skip_blank_lines(&again);
        if (read_script_line(&again, &line) != script_line_read) break;
        if (line.empty()) std::abort();
    }
    sync_script_reader(&again);
    if (static_cast<size_t>(again.line_number) != lines || lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(size))
        std::abort();
    close(fd);
    return 0;
}
