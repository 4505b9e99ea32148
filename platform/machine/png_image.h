// PNG files of the screen, written with libpng.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height 8-bit RGB pixels to path. On failure gives false and a message naming
// what went wrong; a partly written file is removed.
bool write_png_rgb(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error);

// The same for 8-bit RGBA pixels, alpha not premultiplied.
bool write_png_rgba(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error);
