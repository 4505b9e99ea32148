// STUB: replaced by the console input.
#include "platform/console_input.h"
#include "platform/platform.h"
int console_read_char() { return platform_read_key().code & 0xFF; }
int console_key_waiting() { return platform_key_waiting(); }
size_t console_read_line(char* buffer, size_t size) { if (size) buffer[0] = 0; return 0; }
