/*
 * Reads an 8-bit palette PNG into its indices and colours, so that a test can compare a saved
 * picture with the headless screen. The public function holds the file handle and the decoder
 * holds the libpng structures, and each is released on failure as well as on success. The image
 * counts only after a true return: a file that breaks off in its pixel rows has by then already
 * resized it.
 */
#include "png_reading.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "headless_backend.h"
#include "vga_default_palette.h"

namespace {
// The libpng calls, with only plain data alive across its longjmp.
bool DecodePng(std::FILE* file, IndexedImage& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    // A libpng error after this point jumps back here. png and info are set before setjmp and not
    // changed until they are freed, so they still hold the structures to destroy.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
        png_get_PLTE(png, info, &palette, &entries) == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.palette.clear();
    for (int i = 0; i < entries; ++i)
        image.palette.insert(image.palette.end(), {palette[i].red, palette[i].green, palette[i].blue});
    image.indices.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y)
        png_read_row(png, image.indices.data() + static_cast<std::size_t>(y) * image.width, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedImage& image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const bool read = DecodePng(file, image);
    std::fclose(file);
    return read;
}

std::vector<std::uint8_t> HeadlessColours(int entries) {
    std::vector<std::uint8_t> colours;
    // Three components per entry: 32 entries give 96 bytes.
    for (int i = 0; i < 3 * entries; ++i) colours.push_back(VgaComponentTo8Bits(HeadlessPalette()[i]));
    return colours;
}
