/*
 * Thin wrappers that pass the English text as the lookup key to the platform's catalogue.
 */
#include "screen/localized.h"

#include <cstdarg>

#include "platform/text/reader_language.h"

const char* localized(const char* english) { return platform_localized(english); }

// Only the pointer type changes; the bytes looked up are those of the literal.
const char* localized(const char8_t* english) { return platform_localized(reinterpret_cast<const char*>(english)); }

std::string localized_format(const char* english_format, ...) {
    va_list arguments;
    va_start(arguments, english_format);
    std::string text = platform_localized_vformat(english_format, arguments);
    va_end(arguments);
    return text;
}
