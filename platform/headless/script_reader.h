// Reading the key script line by line from its descriptor without reading ahead: the script may
// be a named pipe that a test feeds one command at a time, and whatever the program leaves
// unread belongs to the program that replaces it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

enum script_source : unsigned char { source_not_looked_at, source_regular_file, source_stream };

// A regular file is read in blocks: nothing can be written into it between the lines read, so
// reading ahead loses nothing, as long as the descriptor's offset is set back to the first byte
// not taken before another program reads on (sync_script_reader). A pipe or a device is read a
// byte at a time, so that nothing past the line taken leaves it.
struct script_reader {
    int fd;
    std::string path;   // for messages
    int line_number;    // of the last line read
    script_source source = source_not_looked_at;
    std::string block;  // a regular file's bytes read ahead
    size_t block_at = 0;  // the first of them not taken yet
    off_t offset = 0;     // its place in the file
};

// A reader of the script at fd, whose line_number lines were taken before (by the program that
// handed it over).
script_reader script_reader_of(int fd, const std::string& path, int line_number);

enum script_read_result { script_line_read, script_end, script_unreadable };

// Reads up to the next LF (not stored). At the end of the script, a last line without LF still
// counts; script_end when nothing is left, script_unreadable (errno set) when reading fails.
script_read_result read_script_line(script_reader* reader, std::string* line);

// Takes the empty lines that come next, counting them, where that needs no wait: in a regular
// file. A script may hold millions of them, which are nothing.
void skip_blank_lines(script_reader* reader);

// Sets the descriptor's offset to the first byte no line has taken, for the program that reads
// on from it, and forgets what was read ahead.
void sync_script_reader(script_reader* reader);

// True when reading a line now would not wait: a regular file always, a pipe when data or the
// writer's end is there.
bool script_line_ready(const script_reader& reader);

// For a regular file, parses everything after the lines taken without moving the descriptor, so
// a bad line fails before the program does anything. True for pipes, which cannot be looked
// ahead.
bool check_rest_of_script(const script_reader& reader, std::string* error);

// "FILE:LINE: the line: what is wrong".
std::string script_error(const script_reader& reader, int line_number, const std::string& line,
                         const std::string& reason);
