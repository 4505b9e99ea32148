// Any command tail split into words, and any words joined into a tail: no word is longer than
// the tail, a tail never passes its limit, and plain words (no blanks, quotes or backslashes)
// come back from their tail as they went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace {

bool is_plain(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (c == ' ' || c == '\t' || c == '"' || c == '\\') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> words = split_command_tail(text);
    for (const std::string& word : words)
        if (word.size() > text.size()) std::abort();

    // The same bytes as arguments, cut at each NUL, as a program would pass them on.
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\0') continue;
        args.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    std::vector<const char*> pointers;
    for (const std::string& arg : args) pointers.push_back(arg.c_str());
    std::string tail;
    if (!build_command_tail(pointers.data(), static_cast<int>(pointers.size()), &tail)) return 0;
    if (tail.size() > command_tail_limit) std::abort();
    bool all_plain = true;
    for (const std::string& arg : args) all_plain = all_plain && is_plain(arg);
    if (all_plain && split_command_tail(tail) != args) std::abort();
    return 0;
}
