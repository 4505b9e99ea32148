// The flood fill's search is built for three widths of comparison, 16, 32 and 64 pixels at a
// time, and uses the widest the processor has. The tests make it use each in turn, to show that
// all of them fill alike.
#pragma once

// The widths the processor can use, widest first: 64 (AVX-512), 32 (AVX2), 16.
bool fill_comparison_available(int pixels);

// Makes the search use that width from now on; false, changing nothing, when the processor
// cannot.
bool use_fill_comparison(int pixels);
