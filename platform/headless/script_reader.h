// Reading the key script line by line from its descriptor without reading ahead: the script may
// be a named pipe that a test feeds one command at a time, and whatever the program leaves
// unread belongs to the program that replaces it.
#pragma once

#include <string>

struct script_reader {
    int fd;
    std::string path;   // for messages
    int line_number;    // of the last line read
};

enum script_read_result { script_line_read, script_end, script_unreadable };

// Reads up to the next LF (not stored). At the end of the script, a last line without LF still
// counts; script_end when nothing is left, script_unreadable (errno set) when reading fails.
script_read_result read_script_line(script_reader* reader, std::string* line);

// True when reading a line now would not wait: a regular file always, a pipe when data or the
// writer's end is there.
bool script_line_ready(const script_reader& reader);

// For a regular file, parses everything after the current offset without moving it, so a bad
// line fails before the program does anything. True for pipes, which cannot be looked ahead.
bool check_rest_of_script(const script_reader& reader, std::string* error);

// "FILE:LINE: the line: what is wrong".
std::string script_error(const script_reader& reader, int line_number, const std::string& line,
                         const std::string& reason);
