// Rewrites a UTF-8 C++ source so that its narrow literals hold code page 932 bytes without any
// compiler option, for compilers that have no -fexec-charset (clang):
//
//     cp932_literals SOURCE OUTPUT
//
// Every non-ASCII character, and every \u or \U escape, inside an unprefixed string or character
// literal (raw strings included) becomes the three-digit octal escapes of its code page 932
// bytes. The conversion is glibc's iconv "CP932", the same one g++ applies for
// -fexec-charset=CP932, so both compilers store the same bytes. Octal escapes have at most three
// digits, so a digit that follows one is never taken into it. Literals with a prefix (u8, u, U,
// L) keep their own encodings and are left as they are, and so are comments.
//
// The output starts with a #line directive naming SOURCE and keeps every line where it was, so
// that diagnostics, __FILE__ and the debugger point at the source itself. It is written to
// OUTPUT.tmp and renamed into place only when complete, so that an interrupted build never
// leaves a half-rewritten source behind.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "generated_file.h"

namespace {

// Where the rewriting is, for messages that name the line of a character that has no CP932 form.
struct source_text {
    const char* path;
    std::string_view text;
    size_t at = 0;
    bool failed = false;

    bool done() const { return at >= text.size(); }
    char peek(size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }
    int line_at(size_t position) const {
        int line = 1;
        for (size_t i = 0; i < position && i < text.size(); ++i) line += text[i] == '\n';
        return line;
    }
};

bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void report(source_text& source, size_t position, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", source.path, source.line_at(position), what.c_str());
    source.failed = true;
}

// The CP932 bytes of UTF-8 text, each as a three-digit octal escape.
std::string cp932_escapes(source_text& source, size_t position, std::string_view utf8) {
    iconv_t to_cp932 = iconv_open("CP932", "UTF-8");
    if (to_cp932 == reinterpret_cast<iconv_t>(-1)) {
        report(source, position, std::string("iconv has no CP932 conversion: ") + std::strerror(errno));
        return std::string(utf8);
    }
    std::string in(utf8), out(in.size() * 2 + 4, '\0');
    char* in_at = in.data();
    char* out_at = out.data();
    size_t in_left = in.size(), out_left = out.size();
    const bool converted = iconv(to_cp932, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1);
    iconv_close(to_cp932);
    if (!converted) {
        report(source, position, "\"" + in + "\" has no code page 932 form");
        return in;
    }
    std::string escapes;
    for (const char* byte = out.data(); byte < out_at; ++byte) {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(*byte));
        escapes += escape;
    }
    return escapes;
}

// The UTF-8 form of a code point named by a \u or \U escape.
std::string utf8_of(unsigned long code_point) {
    std::string out;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

// Where the ordinary string or character literal that opens at `at` closes, or npos when a line
// end cuts it short (an apostrophe in a line that the preprocessor skips, say).
size_t closing_quote(const source_text& source) {
    const char quote = source.peek();
    for (size_t i = source.at + 1; i < source.text.size() && source.text[i] != '\n'; ++i) {
        if (source.text[i] == '\\') ++i;
        else if (source.text[i] == quote) return i;
    }
    return std::string_view::npos;
}

// Copies a literal that a line end cuts short as it stands, up to that line end, and leaves it
// to the compiler.
void copy_cut_short(source_text& source, std::string& out) {
    const size_t end_of_line = source.text.find('\n', source.at);
    const size_t stop = end_of_line == std::string_view::npos ? source.text.size() : end_of_line;
    out.append(source.text.substr(source.at, stop - source.at));
    source.at = stop;
}

// Copies a prefixed literal (u8, u, U, L) from its opening quote: it keeps its own encoding.
void copy_quoted(source_text& source, std::string& out) {
    const size_t closing = closing_quote(source);
    if (closing == std::string_view::npos) return copy_cut_short(source, out);
    out.append(source.text.substr(source.at, closing + 1 - source.at));
    source.at = closing + 1;
}

// Copies an ordinary string or character literal from its opening quote to its closing one,
// rewriting what needs it.
void rewrite_quoted(source_text& source, std::string& out) {
    const char quote = source.peek();
    const size_t closing = closing_quote(source);
    if (closing == std::string_view::npos) return copy_cut_short(source, out);
    out += quote;
    size_t i = source.at + 1;
    while (i < closing) {
        const char c = source.text[i];
        if (c == '\\' && (source.text[i + 1] == 'u' || source.text[i + 1] == 'U')) {
            const size_t digits = source.text[i + 1] == 'u' ? 4 : 8;
            const std::string_view hex = source.text.substr(i + 2, digits);
            if (hex.size() == digits && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos) {
                out += cp932_escapes(source, i, utf8_of(std::stoul(std::string(hex), nullptr, 16)));
                i += 2 + digits;
                continue;
            }
        }
        if (c == '\\') {
            out.append(source.text.substr(i, 2));
            i += 2;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            size_t run_end = i;
            while (run_end < closing && static_cast<unsigned char>(source.text[run_end]) >= 0x80) ++run_end;
            out += cp932_escapes(source, i, source.text.substr(i, run_end - i));
            i = run_end;
        } else {
            out += c;
            ++i;
        }
    }
    out += quote;
    source.at = closing + 1;
}

// Copies a raw string literal R"delimiter(...)delimiter" from its opening quote. Escapes mean
// nothing inside one, so each run of non-ASCII characters is cut out of it into an ordinary
// literal of its own between two raw ones, which the compiler joins back into one string.
void rewrite_raw(source_text& source, std::string& out) {
    const size_t open = source.text.find('(', source.at);
    if (open == std::string_view::npos) {
        out.append(source.text.substr(source.at));
        source.at = source.text.size();
        return;
    }
    const std::string delimiter(source.text.substr(source.at + 1, open - source.at - 1));
    const std::string end_mark = ")" + delimiter + "\"";
    const size_t close = source.text.find(end_mark, open);
    if (close == std::string_view::npos) {
        out.append(source.text.substr(source.at));
        source.at = source.text.size();
        return;
    }
    const std::string reopen = "R\"" + delimiter + "(";
    out.append(source.text.substr(source.at, open + 1 - source.at));
    size_t i = open + 1;
    while (i < close) {
        if (static_cast<unsigned char>(source.text[i]) < 0x80) {
            out += source.text[i++];
            continue;
        }
        size_t run_end = i;
        while (run_end < close && static_cast<unsigned char>(source.text[run_end]) >= 0x80) ++run_end;
        out += end_mark + " \"" + cp932_escapes(source, i, source.text.substr(i, run_end - i)) + "\" " + reopen;
        i = run_end;
    }
    out += end_mark;
    source.at = close + end_mark.size();
}

// Copies from `at` up to and including `end_mark`, or to the end when it is missing.
void copy_through(source_text& source, std::string& out, std::string_view end_mark) {
    const size_t end = source.text.find(end_mark, source.at);
    const size_t stop = end == std::string_view::npos ? source.text.size() : end + end_mark.size();
    out.append(source.text.substr(source.at, stop - source.at));
    source.at = stop;
}

// A line comment ends at a line end that no backslash continues.
void copy_line_comment(source_text& source, std::string& out) {
    size_t i = source.at;
    while (i < source.text.size() && !(source.text[i] == '\n' && (i == 0 || source.text[i - 1] != '\\'))) ++i;
    out.append(source.text.substr(source.at, i - source.at));
    source.at = i;
}

// A preprocessing number, digit separators included, so that the apostrophe of 1'000 is not
// taken for the start of a character literal.
void copy_number(source_text& source, std::string& out) {
    size_t i = source.at;
    while (i < source.text.size()) {
        const char c = source.text[i];
        const char before = i > source.at ? source.text[i - 1] : '\0';
        if (is_identifier_char(c) || c == '.') ++i;
        else if ((c == '+' || c == '-') && (before == 'e' || before == 'E' || before == 'p' || before == 'P')) ++i;
        else if (c == '\'' && i + 1 < source.text.size() && is_identifier_char(source.text[i + 1])) i += 2;
        else break;
    }
    out.append(source.text.substr(source.at, i - source.at));
    source.at = i;
}

std::string rewrite(source_text& source) {
    std::string out;
    out.reserve(source.text.size() + source.text.size() / 4);
    while (!source.done()) {
        const char c = source.peek();
        if (c == '/' && source.peek(1) == '/') {
            copy_line_comment(source, out);
        } else if (c == '/' && source.peek(1) == '*') {
            copy_through(source, out, "*/");
        } else if (c == '"' || c == '\'') {
            rewrite_quoted(source, out);
        } else if (is_digit(c) || (c == '.' && is_digit(source.peek(1)))) {
            copy_number(source, out);
        } else if (is_identifier_char(c)) {
            size_t end = source.at;
            while (end < source.text.size() && is_identifier_char(source.text[end])) ++end;
            const std::string_view word = source.text.substr(source.at, end - source.at);
            const char next = end < source.text.size() ? source.text[end] : '\0';
            source.at = end;
            if (word == "R" && next == '"') {
                out += word;
                rewrite_raw(source, out);
            } else if ((word == "u8" || word == "u" || word == "U" || word == "L") && (next == '"' || next == '\'')) {
                out += word;
                copy_quoted(source, out);
            } else if ((word == "u8R" || word == "uR" || word == "UR" || word == "LR") && next == '"') {
                out += word;
                const size_t open = source.text.find('(', source.at);
                const std::string delimiter(
                    source.text.substr(source.at + 1, open == std::string_view::npos ? 0 : open - source.at - 1));
                copy_through(source, out, ")" + delimiter + "\"");
            } else {
                out += word;
            }
        } else {
            out += c;
            ++source.at;
        }
    }
    return out;
}

bool read_file(const char* path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cp932_literals SOURCE OUTPUT\n");
        return 2;
    }
    const char* source_path = argv[1];
    const std::string output_path = argv[2];
    std::string text;
    if (!read_file(source_path, &text)) {
        std::fprintf(stderr, "cp932_literals: cannot read %s: %s\n", source_path, std::strerror(errno));
        return 1;
    }
    source_text source{source_path, text};
    std::string quoted_path;
    for (const char* c = source_path; *c; ++c) {
        if (*c == '\\' || *c == '"') quoted_path += '\\';
        quoted_path += *c;
    }
    const std::string rewritten = "#line 1 \"" + quoted_path + "\"\n" + rewrite(source);
    if (source.failed) return 1;

    const bool written = write_generated_file("cp932_literals", output_path, [&](FILE* out) {
        std::fwrite(rewritten.data(), 1, rewritten.size(), out);
    });
    return written ? 0 : 1;
}
