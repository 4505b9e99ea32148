#include "platform/text/reader_language.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__) && __has_include(<libintl.h>)
#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#define RUDATYPE_GETTEXT 1
#endif

namespace {

#ifdef RUDATYPE_GETTEXT
constexpr char text_domain[] = "rudatype";
// Where the catalogues lie, from the folder of the program (bin/ in the build and installed).
constexpr char catalogue_folder_from_programs[] = "/../share/locale";

std::string programs_folder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash) return "";
    return std::string(path, static_cast<size_t>(slash - path));
}

// Only the messages' category follows the environment: the programs' handling of characters
// stays that of the C locale. The texts are converted to the encoding the environment's
// character category names, the C library's own (strerror) as well.
void open_catalogue() {
    if (!setlocale(LC_MESSAGES, "")) return;
    std::string folder = programs_folder();
    if (folder.empty()) return;
    bindtextdomain(text_domain, (folder + catalogue_folder_from_programs).c_str());
    // The character category is taken from the environment only for as long as it takes to read
    // its encoding's name (newlocale would do without, but glibc leaks a locale it loads so).
    std::string codeset = "UTF-8";
    if (setlocale(LC_CTYPE, "")) {
        codeset = nl_langinfo(CODESET);
        setlocale(LC_CTYPE, "C");
    }
    bind_textdomain_codeset(text_domain, codeset.c_str());
    bind_textdomain_codeset("libc", codeset.c_str());
}

const char* translated(const char* english) {
    static const bool opened = (open_catalogue(), true);
    (void)opened;
    return dgettext(text_domain, english);
}
#else
const char* translated(const char* english) { return english; }
#endif

}  // namespace

const char* platform_localized(const char* english) { return translated(english); }

std::string platform_localized_vformat(const char* english_format, va_list arguments) {
    const char* format = translated(english_format);
    va_list again;
    va_copy(again, arguments);
    int length = std::vsnprintf(nullptr, 0, format, arguments);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

std::string platform_localized_format(const char* english_format, ...) {
    va_list arguments;
    va_start(arguments, english_format);
    std::string text = platform_localized_vformat(english_format, arguments);
    va_end(arguments);
    return text;
}
