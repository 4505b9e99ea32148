// Code page 932 text, as the programs show and write it, in UTF-8, as the history keeps it.
#pragma once

#include <string>
#include <string_view>

// Each character converted; a byte that begins no character of code page 932 becomes U+FFFD.
std::string utf8_of_cp932(std::string_view text);
