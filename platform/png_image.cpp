// STUB: replaced by the PNG writer.
#include "platform/png_image.h"
bool write_png_rgb(const std::string&, const uint8_t*, int, int, std::string* error) { if (error) *error = "not built"; return false; }
