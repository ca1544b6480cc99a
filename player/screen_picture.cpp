/*
 * Turns the live screen into a PNG in two stages. CaptureShownPicture copies the pixels and works
 * out the palette, after which the record no longer depends on the running player. The two PNG
 * functions then scale that record and hand it to the PNG writer, one for a file and one for
 * memory.
 */
#include "screen_picture.h"

#include <algorithm>
#include <cstring>

#include "map_view.h"
#include "player_state.h"
#include "png_writer.h"

void ShownPalette(std::uint8_t (&palette)[VGA_PALETTE_ENTRIES * 3]) {
    VgaDefaultPalette(palette);
    // CyclePalette writes basePalette[i - blinkPhase] and then flips
    // blinkPhase, so the half last written is the other one.
    const int lastPhase = View().blinkPhase ^ 16;
    // With blinkPhase 16, lastPhase is 0 and entry 20 takes basePalette[20]; with blinkPhase 0,
    // lastPhase is 16 and entry 20 takes basePalette[4]. Entries below 16 do not blink.
    for (int i = 0; i < PLAYER_COLOURS; ++i) {
        const PaletteColour& c = basePalette[i < 16 ? i : i - lastPhase];
        palette[3 * i + 0] = c.red;
        palette[3 * i + 1] = c.green;
        palette[3 * i + 2] = c.blue;
    }
}

void CaptureShownPicture(ScreenPicture& picture) {
    std::memcpy(picture.pixels, Toolkit().screenSurface, SCREEN_BYTES);
    ShownPalette(picture.palette);
}

PictureSize ScaledPictureSize(int scale) {
    if (scale <= 0) return {SCREEN_WIDTH, SCREEN_HEIGHT};
    return {SCREEN_WIDTH * scale, PC_SHOWN_HEIGHT * scale};
}

void ScalePicture(const std::uint8_t* pixels, int scale, std::vector<std::uint8_t>& out) {
    const PictureSize size = ScaledPictureSize(scale);
    out.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    if (scale <= 0) {
        std::memcpy(out.data(), pixels, SCREEN_BYTES);
        return;
    }
    std::uint8_t* row = out.data();
    const std::uint8_t* lastSource = nullptr;
    for (int y = 0; y < size.height; ++y, row += size.width) {
        // At scale 1, 200 screen rows fill 240: output rows 0 and 1 both show screen row 0, and
        // row 2 shows row 1.
        const std::uint8_t* source = pixels + SCREEN_WIDTH * (y * SCREEN_HEIGHT / size.height);
        // lastSource starts null, so the first row is built in full and a copy has a row above it
        // to read.
        if (source == lastSource) {  // a repeated screen row: copy the row just made
            std::memcpy(row, row - size.width, static_cast<std::size_t>(size.width));
            continue;
        }
        lastSource = source;
        for (int x = 0; x < SCREEN_WIDTH; ++x) std::memset(row + x * scale, source[x], static_cast<std::size_t>(scale));
    }
}

int PaletteEntriesUsed(const std::uint8_t* pixels, std::size_t count) {
    // An empty range has no largest element to read, so it counts as index 0.
    const std::uint8_t highest = count == 0 ? 0 : *std::max_element(pixels, pixels + count);
    return std::max(PLAYER_COLOURS, highest + 1);
}

bool WritePicturePng(const std::string& hostPath, const ScreenPicture& picture, int scale, std::string& error) {
    std::vector<std::uint8_t> pixels;
    ScalePicture(picture.pixels, scale, pixels);
    const PictureSize size = ScaledPictureSize(scale);
    // The palette size comes from the unscaled pixels: enlarging repeats indices but adds no new
    // ones.
    return WriteIndexedPng(hostPath, pixels.data(), size.width, size.height, picture.palette,
                           PaletteEntriesUsed(picture.pixels, SCREEN_BYTES), error);
}

bool EncodePicturePng(const ScreenPicture& picture, int scale, std::vector<std::uint8_t>& png, std::string& error) {
    std::vector<std::uint8_t> pixels;
    ScalePicture(picture.pixels, scale, pixels);
    const PictureSize size = ScaledPictureSize(scale);
    return EncodeIndexedPng(png, pixels.data(), size.width, size.height, picture.palette,
                            PaletteEntriesUsed(picture.pixels, SCREEN_BYTES), error);
}
