// The conversions of one band of colour numbers (16 pixel rows of 640) into output pixels, each
// by the way it is computed: the portable 16-pixel code and, where the build has it, the 64-pixel
// code for processors with a byte shuffle across 64 bytes (AVX-512 VBMI). Compose picks one by
// the processor; tests compare them all with one another on any machine that can run them.
#pragma once

#include <cstdint>

struct compose_band_paths {
    using to_bytes = void (*)(const uint8_t* __restrict colours, uint8_t* __restrict out);
    using to_words = void (*)(const uint8_t* __restrict colours, uint32_t* __restrict out);
    to_bytes rgb_by_16;
    to_words xrgb_by_16, rgba_by_16;
    to_bytes rgb_by_64;  // null where the build or the processor has no wide shuffle
    to_words xrgb_by_64, rgba_by_64;
};

compose_band_paths compose_paths();
