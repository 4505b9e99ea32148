// A folder of a test's own under /tmp, removed with everything in it when the test ends, passed
// or failed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

struct temporary_folder {
    std::string path;

    explicit temporary_folder(const char* prefix) {
        std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~temporary_folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    temporary_folder(const temporary_folder&) = delete;
    temporary_folder& operator=(const temporary_folder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
};
