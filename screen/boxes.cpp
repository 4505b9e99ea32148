// STUB: replaced by the framed boxes.
#include "screen/boxes.h"
void draw_text_box(int, int, int, int, int, int, int, int, int, int) {}
void draw_pixel_box(int, int, int, int, int, int, int, int) {}
void draw_pixel_frame(int, int, int, int, int, int, int) {}
void fill_text_panel(int, int, int, int, int, int, int, int, const uint8_t*, int) {}
