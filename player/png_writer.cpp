/*
 * Turns palette indices and a 6-bit VGA palette into a PNG, in a file or in a byte vector. Both
 * public functions widen the palette and hand EncodePng a destination: a FILE* with null
 * callbacks, or the vector with AppendToBytes. Errors inside libpng come back by a jump:
 * ReportPngError copies the message into the caller's PngFailure and jumps into EncodePng, which
 * frees the libpng structs and returns false. The caller then discards its own partial output.
 */
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "vga_default_palette.h"

namespace {
// A fixed array needs no allocation inside the error handler; longer messages are cut to 199
// characters.
struct PngFailure {
    char message[200];
};

void ReportPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    // libpng requires that its error handler does not return, so this has to end in the jump.
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// The libpng calls, apart so that only plain data lives across its longjmp.
// write and flush: where the bytes go (none: the FILE* io, as libpng's own
// stdio writes it).
bool EncodePng(void* io, png_rw_ptr write, png_flush_ptr flush, const std::uint8_t* indices, int width, int height,
               const png_color* palette, int colours, PngFailure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, ReportPngError, IgnorePngWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 at first and nonzero when a libpng call below fails and jumps back here. png
    // and info are assigned before it and not changed until the final destroy, so both are still
    // valid for the cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, io, write, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colours);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The array is filled without a bounds check: colours must not exceed VGA_PALETTE_ENTRIES, and
// vgaPalette must hold 3 bytes for each. Entry 2 comes from bytes 6, 7 and 8.
void PngPalette(const std::uint8_t* vgaPalette, int colours, png_color (&palette)[VGA_PALETTE_ENTRIES]) {
    for (int i = 0; i < colours; ++i) {
        palette[i].red = VgaComponentTo8Bits(vgaPalette[3 * i + 0]);
        palette[i].green = VgaComponentTo8Bits(vgaPalette[3 * i + 1]);
        palette[i].blue = VgaComponentTo8Bits(vgaPalette[3 * i + 2]);
    }
}

// No exception may pass through libpng: a failure is its own error report.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        bytes->insert(bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    // Raised only after the catch block has ended, because png_error jumps away and would leave
    // the caught exception unfinished.
    if (!appended) png_error(png, "out of memory");
}

// Given a null flush, libpng would use its stdio one, which takes the io pointer for a FILE*; here
// it is a vector.
void NoFlush(png_structp) {}
}  // namespace

bool WriteIndexedPng(const std::string& hostPath, const std::uint8_t* indices, int width, int height,
                     const std::uint8_t* vgaPalette, int colours, std::string& error) {
    png_color palette[VGA_PALETTE_ENTRIES];
    PngPalette(vgaPalette, colours, palette);
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    PngFailure failure{};
    bool written = EncodePng(file, nullptr, nullptr, indices, width, height, palette, colours, failure);
    if (!written) error = failure.message;
    // fclose writes out the last buffered bytes, so a full disk may show only here. It runs in
    // either case, and an earlier encoding error keeps its own message.
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) std::remove(hostPath.c_str());
    return written;
}

bool EncodeIndexedPng(std::vector<std::uint8_t>& png, const std::uint8_t* indices, int width, int height,
                      const std::uint8_t* vgaPalette, int colours, std::string& error) {
    png_color palette[VGA_PALETTE_ENTRIES];
    PngPalette(vgaPalette, colours, palette);
    // AppendToBytes only adds at the end, so old contents would otherwise precede the PNG.
    png.clear();
    PngFailure failure{};
    if (EncodePng(&png, AppendToBytes, NoFlush, indices, width, height, palette, colours, failure)) return true;
    error = failure.message;
    png.clear();
    return false;
}
