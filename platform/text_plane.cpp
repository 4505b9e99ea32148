// STUB: replaced by the text plane implementation.
#include "platform/text_plane.h"
#include "platform/sjis.h"
void text_clear() {}
void text_set_position(int, int) {}
int text_set_attribute(int) { return 7; }
void text_write(const char*, size_t) {}
bool sjis_to_jis(uint8_t, uint8_t, int*, int*) { return false; }
