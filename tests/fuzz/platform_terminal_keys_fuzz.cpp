// Any bytes from a terminal, read whole and in pieces: the translator uses every byte once the
// input goes quiet, and cutting the bytes into reads anywhere, as the terminal may, changes no
// key press and leaves the same state (kana lock, latches, nothing still being skipped).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace {

bool same(const std::vector<key_press>& a, const std::vector<key_press>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].code != b[i].code || a[i].shift_state != b[i].shift_state) return false;
    return true;
}

bool same(const terminal_keys& a, const terminal_keys& b) {
    return a.kana_lock == b.kana_lock && a.latches == b.latches && a.skipping == b.skipping;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const terminal_keys start = {data[0] & 1 ? host_layout_jis : host_layout_us, (data[0] & 2) != 0, 0};
    const unsigned cut_seed = data[1];
    const uint8_t* bytes = data + 2;
    const size_t length = size - 2;

    terminal_keys whole = start;
    std::vector<key_press> whole_presses;
    if (translate_terminal_bytes(&whole, bytes, length, true, &whole_presses) != length) std::abort();
    if (whole.skipping != skip_nothing) std::abort();

    // The same bytes in reads of 1 to 16 bytes, what is left unused carried to the next read, as
    // the terminal back end does; the silence comes only after the last read.
    terminal_keys pieces = start;
    std::vector<key_press> piece_presses;
    std::string unread;
    size_t at = 0;
    for (unsigned turn = 0; at < length; ++turn) {
        size_t read = 1 + (cut_seed * 7 + turn * 13) % 16;
        if (read > length - at) read = length - at;
        unread.append(reinterpret_cast<const char*>(bytes + at), read);
        at += read;
        size_t used = translate_terminal_bytes(&pieces, reinterpret_cast<const uint8_t*>(unread.data()),
                                               unread.size(), false, &piece_presses);
        if (used > unread.size()) std::abort();
        unread.erase(0, used);
    }
    size_t used = translate_terminal_bytes(&pieces, reinterpret_cast<const uint8_t*>(unread.data()), unread.size(),
                                           true, &piece_presses);
    if (used != unread.size()) std::abort();
    if (!same(whole_presses, piece_presses) || !same(whole, pieces)) std::abort();
    return 0;
}
