// Any text as a hand-over field, read as each kind: nothing read passes its bounds, and what
// reads comes back the same when written again. The codec on texts, without the environment
// (which keeps every value ever set).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/hand_over.h"

namespace {

constexpr int64_t low = -1000, high = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    int64_t n = 0;
    if (read_number_text(text, low, high, &n)) {
        int64_t again = 0;
        if (n < low || n > high || !read_number_text(number_text(n), low, high, &again) || again != n) std::abort();
    }

    std::vector<int64_t> numbers;
    if (read_numbers_text(text, low, high, &numbers)) {
        for (int64_t v : numbers)
            if (v < low || v > high) std::abort();
        std::vector<int64_t> again;
        if (!read_numbers_text(numbers_text(numbers), low, high, &again) || again != numbers) std::abort();
    }

    uint8_t bytes[8];
    if (read_bytes_text(text, bytes, sizeof bytes)) {
        uint8_t again[sizeof bytes];
        if (!read_bytes_text(bytes_text(bytes, sizeof bytes), again, sizeof again) ||
            std::memcmp(bytes, again, sizeof bytes) != 0)
            std::abort();
    }
    return 0;
}
