// The layout of the host keyboard (RUDATYPE_KEYBOARD), which both the window and the terminal
// need: it decides which PC-98 key a host key, or a character typed under the kana lock, stands
// for.
#pragma once

#include <cstdint>

enum host_layout : uint8_t { host_layout_us, host_layout_jis };

// "jis" or "us". False for any other text.
bool parse_host_layout(const char* text, host_layout* layout);
