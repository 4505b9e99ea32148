// Composes the screen as a person sees it: the graphics plane with the text plane over it.
// Glyph pixels take their cell's colour and cover the graphics; all other pixels of a cell show
// the graphics. Reverse video inverts the whole cell. Blinking cells are drawn in their visible
// phase when blink_visible is true and not at all when it is false. In text mode (video mode 3)
// the graphics plane is hidden and shows as black.
#pragma once

#include <cstdint>

// The eight colours as 0xRRGGBB.
extern const uint32_t colour_rgb[8];

// 640 x 400 pixels, 3 bytes each (R, G, B), row by row from the top left.
void compose_frame_rgb(uint8_t* out, bool blink_visible);

// 640 x 400 pixels, one 32-bit 0x00RRGGBB word each, for back ends that present XRGB8888.
void compose_frame_xrgb(uint32_t* out, bool blink_visible);
