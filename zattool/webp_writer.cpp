/*
 * Turns palette pictures into ARGB frames for libwebp's animation encoder. WebpStart creates the
 * encoder, WebpAddFrame passes on the frames that differ from the one before, and WebpFinish
 * closes the timing, assembles the file and writes it out. They are called in that order, with
 * times that never go back, and the ToolOutput must outlive WebpFinish, as the writer keeps only
 * its address.
 */
#include "webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>

#include "tool_output.h"
#include "vga_default_palette.h"

namespace {
int Milliseconds(std::uint64_t us) {
    // Rounds to the nearest: 1499 gives 1 and 1500 gives 2. Since times from the start are
    // rounded, not durations, the errors do not add up.
    return static_cast<int>((us + 500) / 1000);
}

bool AddPicture(WebpWriter& writer, std::uint64_t startUs, std::string& error) {
    WebPConfig config;
    WebPPicture picture;
    // The init calls return 0 when the library's ABI differs from the header's. Level 1 of the
    // lossless preset favours speed over size.
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 1) || !WebPPictureInit(&picture)) {
        error = "the WebP library does not match its header";
        return false;
    }
    picture.use_argb = 1;
    picture.width = writer.width;
    picture.height = writer.height;
    picture.argb = writer.argb.data();  // borrowed, not allocated
    picture.argb_stride = writer.width;
    if (!WebPAnimEncoderAdd(writer.encoder, &picture, Milliseconds(startUs), &config)) {
        error = std::string("cannot encode a frame: ") + WebPAnimEncoderGetError(writer.encoder);
        return false;
    }
    return true;
}
}  // namespace

bool WebpStart(WebpWriter& writer, ToolOutput& out, int width, int height, std::string& error) {
    writer.out = &out;
    writer.width = width;
    writer.height = height;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        error = "the WebP library does not match its header";
        return false;
    }
    options.anim_params.loop_count = 0;  // for ever
    writer.encoder = WebPAnimEncoderNew(width, height, &options);
    if (writer.encoder == nullptr) {
        error = "out of memory";
        return false;
    }
    return true;
}

bool WebpAddFrame(WebpWriter& writer, const std::uint8_t* indices, const std::uint8_t* vgaPalette,
                  std::uint64_t startUs, std::string& error) {
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        // Opaque alpha on top, then red, green and blue; colour 2 comes from palette bytes 6, 7
        // and 8.
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(VgaComponentTo8Bits(vgaPalette[3 * i])) << 16 |
                     static_cast<std::uint32_t>(VgaComponentTo8Bits(vgaPalette[3 * i + 1])) << 8 |
                     VgaComponentTo8Bits(vgaPalette[3 * i + 2]);
    }
    const std::size_t count = static_cast<std::size_t>(writer.width) * static_cast<std::size_t>(writer.height);
    writer.argb.resize(count);
    // Colours are compared, not indices, so a palette change alone can make a new frame. The loop
    // runs on after a difference, because argb must end up holding the whole new frame.
    bool same = writer.hasFrame;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = colours[indices[i]];
        same = same && writer.argb[i] == colour;
        writer.argb[i] = colour;
    }
    if (same) return true;  // shown for longer
    writer.hasFrame = true;
    return AddPicture(writer, startUs, error);
}

bool WebpFinish(WebpWriter& writer, std::uint64_t endUs, std::string& error) {
    // A null picture marks the end, and its time settles how long the last frame is shown.
    bool written = WebPAnimEncoderAdd(writer.encoder, nullptr, Milliseconds(endUs), nullptr) != 0;
    WebPData data;
    WebPDataInit(&data);
    if (written) written = WebPAnimEncoderAssemble(writer.encoder, &data) != 0;
    // The message is copied now, as it belongs to the encoder that WebpAbandon deletes below.
    if (!written) error = std::string("cannot encode the animation: ") + WebPAnimEncoderGetError(writer.encoder);
    if (written) {
        written = TryWriteToolOutput(*writer.out, data.bytes, data.size);
        if (!written) error = std::strerror(writer.out->writeError);
    }
    WebPDataClear(&data);
    WebpAbandon(writer);
    return written;
}

void WebpAbandon(WebpWriter& writer) {
    if (writer.encoder != nullptr) WebPAnimEncoderDelete(writer.encoder);
    // Cleared so that the destructor, which runs after WebpFinish too, does not delete it twice.
    writer.encoder = nullptr;
}
