// Animated GIF files, written with cgif: the exact colours of the player's
// palette in one global table, looping for ever, each frame with its own
// delay, and of each frame only the rectangle that changed, its unchanged
// pixels transparent. Frames that repeat the one before lengthen its delay.
// The bytes go into the tool's output file as cgif makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct st_gif CGIF;
struct ToolOutput;
struct GifWriter;
void GifAbandon(GifWriter& writer);

struct GifWriter {
    CGIF* gif = nullptr;
    ToolOutput* out = nullptr;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> globalPalette;  // 8-bit red, green, blue
    std::uint8_t lastPalette[256 * 3] = {};   // the frame palette the map below was made for
    std::uint8_t tableIndex[256] = {};        // frame palette index -> global table index
    bool mapReady = false;
    std::vector<std::uint8_t> pending;  // the frame not yet written, in table indices
    std::vector<std::uint8_t> next;
    bool hasPending = false;
    std::uint64_t pendingStartUs = 0;
    bool abandoned = false;

    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    // A writer that was not finished is let go of.
    ~GifWriter() { GifAbandon(*this); }
};

// The global table holds every distinct colour of the player's 32 palette
// entries, in both halves of the blink; a frame whose pixels show any other
// colour is refused.
// writer: one not started before.
bool GifStart(GifWriter& writer, ToolOutput& out, int width, int height, std::string& error);
// width x height palette indices and the 6-bit palette they are shown
// with; the frame is shown from startUs on (microseconds from the start).
bool GifAddFrame(GifWriter& writer, const std::uint8_t* indices, const std::uint8_t* vgaPalette, std::uint64_t startUs,
                 std::string& error);
// The last frame is shown until endUs; the GIF's last bytes written.
bool GifFinish(GifWriter& writer, std::uint64_t endUs, std::string& error);
// Lets go without finishing (after a failure); the output is discarded.
// Also what the writer's end does; nothing once finished.
void GifAbandon(GifWriter& writer);
