// STUB: replaced by the frame composer.
#include "platform/compose.h"
const uint32_t colour_rgb[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
void compose_frame_rgb(uint8_t*, bool) {}
void compose_frame_xrgb(uint32_t*, bool) {}
