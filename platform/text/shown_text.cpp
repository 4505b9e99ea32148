#include "platform/text/shown_text.h"

#include <cstdint>

#include "platform/text/utf8.h"

namespace {

constexpr char replacement = '?';
// "…" in UTF-8, written as bytes: the literals of this library are stored as code page 932.
constexpr std::string_view cut_mark = "\xE2\x80\xA6";

bool is_control(uint32_t code_point) { return code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0); }

// The length of the character at text[at] that may be shown as it is; 0 when its first byte is
// to be replaced.
size_t shown_length(std::string_view text, size_t at) {
    const utf8_character c = decode_utf8(reinterpret_cast<const uint8_t*>(text.data()) + at, text.size() - at);
    return c.status == utf8_whole && !is_control(c.code_point) ? c.length : 0;
}

}  // namespace

std::string shown_text(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = shown_length(text, at);
        if (length) shown.append(text.substr(at, length));
        else shown += replacement;
        at += length ? length : 1;
    }
    return shown;
}

std::string shown_text(std::string_view text, size_t most) {
    std::string shown = shown_text(text);
    if (shown.size() <= most) return shown;
    // Every character of the shown text is whole: cut after the last one that leaves room for
    // the mark.
    size_t kept = 0;
    for (size_t at = 0; at < shown.size();) {
        const size_t length = shown_length(shown, at);
        if (at + length + cut_mark.size() > most) break;
        at += length;
        kept = at;
    }
    shown.resize(kept);
    if (kept + cut_mark.size() <= most) shown += cut_mark;
    return shown;
}

std::string quoted_word(std::string_view word) { return "\"" + shown_text(word, quoted_word_most) + "\""; }

bool is_shown_text(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = shown_length(text, at);
        if (!length) return false;
        at += length;
    }
    return true;
}
