#include "platform/dos/dos.h"

#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/system/program_search.h"
#include "platform/system/signals.h"
#include "platform/text/host_text.h"

bool build_command_tail(const char* const* args, int nargs, std::string* tail) {
    // DOS keeps the tail of a program started without arguments empty, not a lone blank.
    std::string built;
    for (int i = 0; args && i < nargs; ++i) {
        built += ' ';
        if (args[i]) built += args[i];
        if (built.size() > command_tail_limit) return false;
    }
    *tail = built;
    return true;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_tail(const std::string& tail) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = tail.size();
    while (i < n) {
        while (i < n && is_blank(tail[i])) ++i;
        if (i == n) break;
        // A word is open from its first character on, so "" alone still makes an empty word.
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !is_blank(tail[i]))) {
            char c = tail[i];
            if (c == '\\' && i + 1 < n && tail[i + 1] == '"') {
                word += '"';
                i += 2;
            } else if (c == '"') {
                quoted = !quoted;
                ++i;
            } else {
                word += c;
                ++i;
            }
        }
        words.push_back(word);
    }
    return words;
}


int replace_program(const char* name, const char* const* args, int nargs) {
    std::string tail;
    if (!build_command_tail(args, nargs, &tail)) return -1;
    std::string path = find_program(name);
    if (path.empty()) return -1;

    std::vector<std::string> words = split_command_tail(tail);
#ifndef __EMSCRIPTEN__
    // The tail is screen text, code page 932: a statistics file name typed in kana reaches the
    // host as UTF-8, the name the shell shows. The page's open takes code page 932 names itself.
    for (std::string& word : words) word = host_text_of_screen_text(word);
#endif
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    hold_ending_signals();
    // One that came already ends this program here, not the next.
    platform_end_if_signalled();
    platform_hand_over();
    std::fflush(nullptr);
    execv(path.c_str(), argv.data());
    platform_undo_hand_over();
    release_ending_signals();
    return -1;
}
