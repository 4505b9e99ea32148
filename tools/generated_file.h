// The files the build tools generate are written whole or not at all: the text goes to a
// temporary file beside the target, which takes the target's name only once all of it is
// written, so that a failed run never leaves half a source for the next build to compile.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// Calls write(out) with the temporary file open, then puts that file in path's place. False, with
// the reason on standard error under the tool's name, when any step fails; path is then as it was.
template <typename Write>
bool write_generated_file(const char* tool, const std::string& path, Write write) {
    const std::string temporary = path + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, temporary.c_str(), std::strerror(errno));
        return false;
    }
    write(out);
    const bool written = !std::ferror(out);
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, temporary.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", tool, path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
