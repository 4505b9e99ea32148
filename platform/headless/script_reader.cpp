#include "platform/headless/script_reader.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/headless/key_script.h"
#include "platform/platform.h"
#include "platform/system/signals.h"
#include "platform/text/shown_text.h"

namespace {

// A line of the limit with a CR before its LF is still whole; one byte more makes it too long.
constexpr size_t longest_kept_line = script_line_limit + 2;

// How much of a bad line its message shows.
constexpr size_t shown_line_most = 200;

// A regular file is read this much at a time.
constexpr size_t block_size = 1 << 16;

script_source source_of(const script_reader& reader) {
    if (reader.source != source_not_looked_at) return reader.source;
    struct stat st;
    return fstat(reader.fd, &st) == 0 && S_ISREG(st.st_mode) ? source_regular_file : source_stream;
}

// Looks at the descriptor once: a regular file is then read from where its offset stood.
void look_at_source(script_reader* reader) {
    if (reader->source != source_not_looked_at) return;
    reader->source = source_of(*reader);
    if (reader->source != source_regular_file) return;
    off_t at = lseek(reader->fd, 0, SEEK_CUR);
    reader->offset = at < 0 ? 0 : at;
}

// Waits until the pipe or device has a byte or its end. An ending signal that comes meanwhile
// ends the program from here: the read would otherwise wait on for a writer that may never
// write.
void wait_for_input(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {ending_signal_descriptor(), POLLIN, 0}};
    while (poll(p, 2, -1) < 0 && errno == EINTR) platform_end_if_signalled();
    platform_end_if_signalled();
}

// The bytes of the next block, read at the offset of the first byte not taken; false when the
// read failed. An empty block is the end of the file.
bool read_block(script_reader* reader) {
    reader->block.resize(block_size);
    ssize_t n;
    do n = pread(reader->fd, reader->block.data(), block_size, reader->offset);
    while (n < 0 && errno == EINTR);
    reader->block.resize(n > 0 ? static_cast<size_t>(n) : 0);
    reader->block_at = 0;
    return n >= 0;
}

// Stops at the limit without waiting for the line's end, which may never come (an endless
// line, /dev/zero); the line is then an error.
script_read_result read_line_of_file(script_reader* reader, std::string* line) {
    bool any = false;
    while (line->size() < longest_kept_line) {
        if (reader->block_at == reader->block.size()) {
            if (!read_block(reader)) return script_unreadable;
            if (reader->block.empty()) break;
        }
        const char* start = reader->block.data() + reader->block_at;
        const size_t left = reader->block.size() - reader->block_at;
        const size_t room = longest_kept_line - line->size();
        const size_t looked = left < room ? left : room;
        const void* end = std::memchr(start, '\n', looked);
        const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - start) : looked;
        line->append(start, length);
        const size_t taken = end ? length + 1 : length;
        reader->block_at += taken;
        reader->offset += static_cast<off_t>(taken);
        any = true;
        if (end) break;
    }
    return any ? script_line_read : script_end;
}

script_read_result read_line_of_stream(script_reader* reader, std::string* line) {
    bool any = false;
    while (line->size() < longest_kept_line) {
        char c;
        wait_for_input(reader->fd);
        ssize_t n = read(reader->fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return script_unreadable;
        if (n == 0) break;
        any = true;
        if (c == '\n') break;
        line->push_back(c);
    }
    return any ? script_line_read : script_end;
}

bool line_parses(const script_reader& reader, int line_number, const std::string& line, std::string* error) {
    script_command command;
    std::string reason;
    if (parse_script_line(line, &command, &reason)) return true;
    *error = script_error(reader, line_number, line, reason);
    return false;
}

}  // namespace

script_reader script_reader_of(int fd, const std::string& path, int line_number) {
    script_reader reader;
    reader.fd = fd;
    reader.path = path;
    reader.line_number = line_number;
    return reader;
}

script_read_result read_script_line(script_reader* reader, std::string* line) {
    line->clear();
    look_at_source(reader);
    script_read_result got =
        reader->source == source_regular_file ? read_line_of_file(reader, line) : read_line_of_stream(reader, line);
    if (got == script_line_read) ++reader->line_number;
    return got;
}

void skip_blank_lines(script_reader* reader) {
    look_at_source(reader);
    if (reader->source != source_regular_file) return;
    for (;;) {
        if (reader->block_at == reader->block.size() && (!read_block(reader) || reader->block.empty())) return;
        const size_t start = reader->block_at;
        const size_t size = reader->block.size();
        size_t at = start;
        while (at < size && reader->block[at] == '\n') ++at;
        reader->block_at = at;
        reader->offset += static_cast<off_t>(at - start);
        reader->line_number += static_cast<int>(at - start);
        if (at < size) return;
    }
}

void sync_script_reader(script_reader* reader) {
    if (reader->source != source_regular_file) return;
    lseek(reader->fd, reader->offset, SEEK_SET);
    reader->block.clear();
    reader->block_at = 0;
}

bool script_line_ready(const script_reader& reader) {
    if (source_of(reader) == source_regular_file) return true;
    pollfd p = {reader.fd, POLLIN, 0};
    int n;
    do n = poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

bool check_rest_of_script(const script_reader& reader, std::string* error) {
    if (source_of(reader) != source_regular_file) return true;
    off_t offset = reader.source == source_regular_file ? reader.offset : lseek(reader.fd, 0, SEEK_CUR);
    if (offset < 0) return true;
    int line_number = reader.line_number;
    std::string line;
    std::string chunk(block_size, '\0');
    for (;;) {
        ssize_t n = pread(reader.fd, chunk.data(), block_size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        offset += n;
        // Line by line, as read_script_line cuts them: at each LF, or at the limit.
        for (size_t at = 0; at < static_cast<size_t>(n);) {
            // A blank line is nothing, and a script may hold millions of them.
            if (line.empty() && chunk[at] == '\n') {
                ++line_number;
                ++at;
                continue;
            }
            const size_t left = static_cast<size_t>(n) - at;
            const size_t room = longest_kept_line - line.size();
            const size_t looked = left < room ? left : room;
            const void* end = std::memchr(chunk.data() + at, '\n', looked);
            const size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - (chunk.data() + at)) : looked;
            line.append(chunk.data() + at, length);
            at += end ? length + 1 : length;
            if (!end && line.size() < longest_kept_line) continue;
            if (!line_parses(reader, ++line_number, line, error)) return false;
            line.clear();
        }
    }
    return line.empty() || line_parses(reader, line_number + 1, line, error);
}

std::string script_error(const script_reader& reader, int line_number, const std::string& line,
                         const std::string& reason) {
    std::string_view shown = line;
    if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
    return shown_text(reader.path, shown_name_most) + ":" + std::to_string(line_number) + ": " +
           shown_text(shown, shown_line_most) + ": " + shown_text(reason);
}
