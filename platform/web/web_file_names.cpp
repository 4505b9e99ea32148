// File names in the page. The programs name their files in code page 932, as DOS does; the
// page's file system (emscripten's) names files in Unicode and reads every name it is given as
// UTF-8. Each name opened is therefore turned into UTF-8 on its way in, so that a statistics
// file named in kana is kept, listed and downloaded under that name; a name that is no code page
// 932 text is refused, as a name DOS cannot take is, rather than kept under another name.
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/web/web_page.h"

namespace {

// A byte of code page 932 takes at most three bytes of UTF-8 (a half-width kana), a pair at most
// three as well.
constexpr size_t largest_utf8_per_byte = 3;

bool is_ascii(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    return true;
}

}  // namespace

extern "C" int __real_open(const char* path, int flags, ...);

// Linked in place of the C library's open (the programs are linked with --wrap=open).
extern "C" int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (is_ascii(path)) return __real_open(path, flags, mode);
    std::string name(std::strlen(path) * largest_utf8_per_byte + 1, '\0');
    if (web_file_name(path, name.data(), static_cast<int>(name.size())) < 0) {
        errno = EILSEQ;
        return -1;
    }
    return __real_open(name.c_str(), flags, mode);
}
