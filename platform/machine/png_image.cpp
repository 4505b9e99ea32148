/*
 * Encodes packed 8-bit pixels into a PNG file through libpng. write_png checks the size, opens and
 * closes the file and words the error, while encode drives libpng between. The callbacks reach the
 * shared png_output through libpng's pointers and leave the cause of a failure there before
 * jumping back into encode.
 */
#include "platform/machine/png_image.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// libpng reports its errors by longjmp, so the part that runs under setjmp holds nothing that
// needs destroying and keeps its message in a plain buffer.
struct png_output {
    // Borrowed: write_png opens and closes it, also after a jump.
    FILE* file;
    int write_errno;  // the cause when the file refused bytes
    char message[256];
};

// libpng requires that an error handler never returns. The text is copied first, cut to 255
// characters if longer.
void on_png_error(png_structp png, png_const_charp message) {
    auto* output = static_cast<png_output*>(png_get_error_ptr(png));
    std::snprintf(output->message, sizeof output->message, "%s", message);
    png_longjmp(png, 1);
}

void write_to_file(png_structp png, png_bytep data, size_t length) {
    auto* output = static_cast<png_output*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, output->file) != length) {
        // Saved before png_error, as later library calls may change errno.
        output->write_errno = errno;
        png_error(png, "cannot write");
    }
}

void flush_file(png_structp png) {
    auto* output = static_cast<png_output*>(png_get_io_ptr(png));
    if (std::fflush(output->file) != 0) {
        output->write_errno = errno;
        png_error(png, "cannot write");
    }
}

// Without a handler of its own libpng would print warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

bool encode(const uint8_t* pixels, int width, int height, int channels, png_output* output) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, output, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(output->message, sizeof output->message, "libpng cannot start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(output->message, sizeof output->message, "libpng cannot start");
        return false;
    }
    // Errors raised below land here with a nonzero result. Both pointers were set before setjmp
    // and do not change before a jump, so they are still valid to destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, output, write_to_file, flush_file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast comes first so that the offset is computed in size_t: 65536 x 65536 x 4 is 2^34,
    // too large for a 32-bit int.
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + static_cast<size_t>(y) * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace {

bool write_png(const std::string& path, const uint8_t* pixels, int width, int height, int channels,
               std::string* error) {
    auto fail = [&](const std::string& cause) {
        if (error) *error = path + ": " + cause;
        return false;
    };
    // Tested before fopen, whose "wb" mode would empty an existing file.
    if (!pixels || width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16)
        return fail("no picture to write (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(std::strerror(errno));
    png_output output{file, 0, {}};
    bool written = encode(pixels, width, height, channels, &output);
    // The file is closed whether or not encoding worked. Buffered bytes may fail only now, but an
    // earlier failure keeps its own cause.
    if (std::fclose(file) != 0 && written) {
        written = false;
        output.write_errno = errno;
    }
    if (written) return true;
    // Only the half-written picture goes; a device such as /dev/full stays where it was.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) std::remove(path.c_str());
    // The system's reason says more than the callbacks' plain "cannot write", so it goes first.
    if (output.write_errno) return fail(std::strerror(output.write_errno));
    return fail(output.message[0] ? output.message : "cannot write");
}

}  // namespace

bool write_png_rgb(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error) {
    return write_png(path, rgb, width, height, 3, error);
}

bool write_png_rgba(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
    return write_png(path, rgba, width, height, 4, error);
}
