// The flood fill's search is built for two widths of comparison, 16 and 32 pixels at a time, and
// uses the wider where the processor has it. The tests make it use each in turn, to show that
// both fill alike.
#pragma once

// Whether the processor can use that width: 32 (AVX2) or 16.
bool fill_comparison_available(int pixels);

// Makes the search use that width from now on; false, changing nothing, when the processor
// cannot.
bool use_fill_comparison(int pixels);
