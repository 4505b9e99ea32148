// The numbers in escape sequences and sixel images, written as decimal digits straight into the
// output: a frame holds dozens of them, and none should cost a string of its own.
#pragma once

#include <string>

// Appends the decimal digits of n, which is 0 or more.
inline void append_number(std::string* out, int n) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) out->push_back(digits[--length]);
}
