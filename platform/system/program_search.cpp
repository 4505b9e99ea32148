/*
 * Builds candidate paths in order and returns the first that passes is_program_file; if the
 * program's own directory cannot be read, the search simply goes on to PATH.
 */
#include "platform/system/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool is_program_file(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to an executable counts; S_ISREG keeps out
    // directories, which can pass X_OK too.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string own_directory() {
    char path[PATH_MAX];
    // readlink adds no terminator, so one byte is held back for it.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash) return "";
    // For /usr/bin/x the last slash is at index 8, giving /usr/bin; for /x the slash itself is
    // kept.
    return std::string(path, slash == path ? 1 : static_cast<size_t>(slash - path));
}

std::string in_directory(const std::string& directory, const char* name) {
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace

std::string find_program(const char* name) {
    if (!name || !*name) return "";
    if (std::strchr(name, '/')) return is_program_file(name) ? name : "";

    std::string own = own_directory();
    if (!own.empty() && is_program_file(in_directory(own, name))) return in_directory(own, name);

    const char* path = std::getenv("PATH");
    if (!path) return "";
    const char* start = path;
    while (true) {
        const char* end = std::strchr(start, ':');
        std::string directory = end ? std::string(start, end) : std::string(start);
        // An empty entry means the current directory to a shell; here it means nothing.
        if (!directory.empty() && is_program_file(in_directory(directory, name)))
            return in_directory(directory, name);
        // The last entry has no colon after it, so it is tried before the loop ends.
        if (!end) break;
        start = end + 1;
    }
    return "";
}
