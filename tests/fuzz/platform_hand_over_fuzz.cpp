// Any text as a hand-over field, read as each kind: nothing read passes its bounds, and what
// reads comes back the same when written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/hand_over.h"

namespace {

constexpr int64_t low = -1000, high = 1 << 20;

void set_field(const std::string& text) { setenv("RUDATYPE_HANDOVER_FUZZ", text.c_str(), 1); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The environment holds no NUL: the text ends at the first.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    std::string broken;

    int64_t n = 0;
    set_field(text);
    if (take_handed_number("FUZZ", low, high, &n, &broken) == handed_taken) {
        if (n < low || n > high) std::abort();
        hand_on_number("FUZZ", n);
        int64_t again = 0;
        if (take_handed_number("FUZZ", low, high, &again, &broken) != handed_taken || again != n) std::abort();
    }

    std::vector<int64_t> numbers;
    set_field(text);
    if (take_handed_numbers("FUZZ", low, high, &numbers, &broken) == handed_taken) {
        for (int64_t v : numbers)
            if (v < low || v > high) std::abort();
        hand_on_numbers("FUZZ", numbers);
        std::vector<int64_t> again;
        if (take_handed_numbers("FUZZ", low, high, &again, &broken) != handed_taken || again != numbers) std::abort();
    }

    uint8_t bytes[8];
    set_field(text);
    if (take_handed_bytes("FUZZ", bytes, sizeof bytes, &broken) == handed_taken) {
        hand_on_bytes("FUZZ", bytes, sizeof bytes);
        uint8_t again[sizeof bytes];
        if (take_handed_bytes("FUZZ", again, sizeof again, &broken) != handed_taken ||
            std::memcmp(bytes, again, sizeof bytes) != 0)
            std::abort();
    }
    return 0;
}
