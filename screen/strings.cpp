// STUB: replaced by the text helpers.
#include "screen/strings.h"
#include <cstdlib>
char* join_strings(const char*, ...) { return static_cast<char*>(std::calloc(1, 1)); }
void full_width_form(uint8_t, char out[2]) { out[0] = '\x81'; out[1] = '\x40'; }
void display_form(uint8_t c, char out[3]) { full_width_form(c, out); out[2] = 0; }
