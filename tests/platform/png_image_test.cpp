/*
 * Checks write_png_rgb from both sides: a written picture must read back through libpng with the
 * same size and pixels, and a failed write must return false, name the path in its message and
 * leave no file. The failures come from unusable paths, from missing picture data and from a file
 * size limit reached during the write. Each test works in a temporary folder that is made before
 * it and removed after it.
 */
#include "platform/machine/png_image.h"

#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PngImage : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("png_image_test_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// A file that can't be opened gives an empty vector, which the size check in the caller catches.
std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PngImage, WritesEightBitRgbThatReadsBack) {
    const int width = 5, height = 3;
    std::vector<uint8_t> rgb(width * height * 3);
    // 17 is odd, so the products repeat only after 256 bytes. All 45 bytes here differ, and
    // swapped channels, pixels or rows would show.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 17);
    const fs::path path = folder / "picture.png";
    std::string error = "untouched";
    ASSERT_TRUE(write_png_rgb(path, rgb.data(), width, height, &error)) << error;

    // The header: 8 bits per sample, colour type 2 (RGB), not interlaced.
    const std::vector<uint8_t> bytes = file_bytes(path);
    // After the 8-byte signature and the 4-byte chunk length, the type is at 12, width at 16,
    // height at 20, bit depth at 24, colour type at 25 and interlacing at 28. The size check must
    // come before these reads.
    ASSERT_GT(bytes.size(), 29u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
    EXPECT_EQ(bytes[28], 0);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    // The format must be chosen between the two read calls, since PNG_IMAGE_SIZE and the final
    // read both depend on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> read_back(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, the layout of rgb.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, read_back.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(read_back, rgb);
}

TEST_F(PngImage, UnwritablePathGivesAMessageAndNoFile) {
    const uint8_t rgb[3] = {1, 2, 3};
    const fs::path paths[] = {folder / "missing" / "x.png", folder};
    for (const fs::path& path : paths) {
        std::string error;
        EXPECT_FALSE(write_png_rgb(path, rgb, 1, 1, &error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        // The 2 allows for a separator after the path, so a message of the path alone fails.
        EXPECT_GT(error.size(), path.string().size() + 2) << "names no cause: " << error;
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // The folder is still empty here, so a cleanup that removed whatever stands at the path could
    // delete it.
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(PngImage, NoPictureGivesAMessageAndNoFile) {
    const uint8_t rgb[3] = {};
    const fs::path path = folder / "empty.png";
    std::string error;
    EXPECT_FALSE(write_png_rgb(path, rgb, 0, 4, &error));
    EXPECT_FALSE(write_png_rgb(path, nullptr, 4, 4, &error));
    EXPECT_NE(error.find(path.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

// A write that fails halfway, here at a file size limit, leaves no partial picture behind.
TEST_F(PngImage, FailureHalfwayRemovesThePartialFile) {
    const int width = 640, height = 400;
    std::vector<uint8_t> rgb(width * height * 3);
    uint32_t noise = 1;
    // Noise hardly compresses, so the 768000 bytes stay far above the limit of 4096 once encoded.
    for (auto& byte : rgb) byte = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 16);
    const fs::path path = folder / "big.png";

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered; with the hard limit unchanged, the process may raise it
    // again afterwards.
    limited.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead.
    auto* saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    const bool written = write_png_rgb(path, rgb.data(), width, height, &error);
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
