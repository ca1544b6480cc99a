// Lossless animated WebP files, written with libwebpmux's animation
// encoder: true colour, looping for ever, each frame with its own time.
// Frames that repeat the one before lengthen its time. The animation is
// assembled in memory and written into the tool's output file at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WebPAnimEncoder;
struct ToolOutput;
struct WebpWriter;
void WebpAbandon(WebpWriter& writer);

struct WebpWriter {
    WebPAnimEncoder* encoder = nullptr;
    ToolOutput* out = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // the last frame given
    bool hasFrame = false;

    WebpWriter() = default;
    WebpWriter(const WebpWriter&) = delete;
    WebpWriter& operator=(const WebpWriter&) = delete;
    // A writer that was not finished is let go of.
    ~WebpWriter() { WebpAbandon(*this); }
};

// writer: one not started before.
bool WebpStart(WebpWriter& writer, ToolOutput& out, int width, int height, std::string& error);
// width x height palette indices and the 6-bit palette they are shown with,
// shown from startUs on (microseconds from the start).
bool WebpAddFrame(WebpWriter& writer, const std::uint8_t* indices, const std::uint8_t* vgaPalette,
                  std::uint64_t startUs, std::string& error);
// The last frame is shown until endUs; assembles the animation and writes it.
bool WebpFinish(WebpWriter& writer, std::uint64_t endUs, std::string& error);
void WebpAbandon(WebpWriter& writer);
