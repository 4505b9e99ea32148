// The reader of a terminal's answers to the questions asked at start, fed any bytes in pieces of
// any size: it never keeps more than one cut-off answer waiting, and every byte that is no answer
// comes out as a key, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte sets the size of the pieces the rest arrives in.
    const size_t piece = 1 + data[0] % 64;
    probe_answers answers = {};
    std::string pending, rest;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        read_probe_answers(data + at, n, &pending, &answers, &rest);
        if (pending.size() > 256 + piece) std::abort();
    }
    if (rest.size() + pending.size() > size - 1) std::abort();
    // A cell size is taken only as a screen could have it.
    if (answers.cell_width < 0 || answers.cell_width > 512 || answers.cell_height < 0 || answers.cell_height > 512)
        std::abort();
    if ((answers.cell_width == 0) != (answers.cell_height == 0)) std::abort();
    return 0;
}
