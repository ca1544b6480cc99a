/*
 * Turns a run of palette-indexed pictures into GIF frames, holding each picture back until a
 * different one, or the end, tells how long it was shown. GifStart builds the colour table and
 * opens cgif, GifAddFrame then takes pictures in order of their start times, and GifFinish writes
 * the held picture and closes. cgif hands its bytes back through WriteGifBytes, which gets the
 * GifWriter as its context, so the writer must stay at the same address until cgif is closed.
 */
#include "gif_writer.h"

#include <cgif.h>

#include <algorithm>
#include <cstring>

#include "map_view.h"
#include "tool_output.h"
#include "vga_default_palette.h"

namespace {
// One more than a byte can hold, so it cannot be mistaken for the index of a table entry.
constexpr std::size_t GIF_NO_ENTRY = 256;
constexpr std::uint8_t GIF_NOT_IN_TABLE = 0xFF;  // the table holds far fewer entries

// Returns an entry number, not a byte offset: a match at byte 6 gives 2. The bound is written as i
// + 2 < size because size - 2 would wrap around for an empty table.
std::size_t FindColour(const std::vector<std::uint8_t>& table, const std::uint8_t* rgb) {
    for (std::size_t i = 0; i + 2 < table.size(); i += 3) {
        if (std::memcmp(&table[i], rgb, 3) == 0) return i / 3;
    }
    return GIF_NO_ENTRY;
}

std::vector<std::uint8_t> PlayerColourTable() {
    std::vector<std::uint8_t> table;
    for (const PaletteColour& c : basePalette) {
        const std::uint8_t rgb[3] = {VgaComponentTo8Bits(c.red), VgaComponentTo8Bits(c.green),
                                     VgaComponentTo8Bits(c.blue)};
        if (FindColour(table, rgb) == GIF_NO_ENTRY) table.insert(table.end(), rgb, rgb + 3);
    }
    // cgif makes the last entry of the table's power-of-two size the
    // transparent one; a table that fills its size exactly gets a spare.
    const std::size_t colours = table.size() / 3;
    // 32 colours give 32 & 31 = 0, so a 33rd entry is added; 20 colours give 20 & 19 = 16, and the
    // table stays as it is.
    if ((colours & (colours - 1)) == 0) table.insert(table.end(), {0, 0, 0});
    return table;
}

// Frame palette index -> table index, for the palette the frame is shown
// with (the blink changes entries 16 to 31 between frames).
void MapPalette(GifWriter& writer, const std::uint8_t* vgaPalette) {
    // A colour missing from the table is only marked here. Unused palette entries may hold such
    // colours; GifAddFrame fails only when a pixel uses one.
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t rgb[3] = {VgaComponentTo8Bits(vgaPalette[3 * i]), VgaComponentTo8Bits(vgaPalette[3 * i + 1]),
                                     VgaComponentTo8Bits(vgaPalette[3 * i + 2])};
        const std::size_t entry = FindColour(writer.globalPalette, rgb);
        writer.tableIndex[i] = entry == GIF_NO_ENTRY ? GIF_NOT_IN_TABLE : static_cast<std::uint8_t>(entry);
    }
    std::memcpy(writer.lastPalette, vgaPalette, sizeof writer.lastPalette);
    writer.mapReady = true;
}

// Rounds both ends rather than their difference, so that rounding errors do not add up. Frames at
// 0, 33333, 66666 and 100000 us round to 0, 3, 7 and 10, which gives delays of 3, 4 and 3. An end
// not after the start gives 0, and long spans stop at 65535.
std::uint16_t Centiseconds(std::uint64_t fromUs, std::uint64_t toUs) {
    const std::uint64_t from = (fromUs + 5000) / 10000;
    const std::uint64_t to = (toUs + 5000) / 10000;
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(to > from ? to - from : 0, 65535));
}

// cgif's output, into the tool's output: 0 when written. A writer let go
// of writes nothing more: what cgif writes as it closes would go on after
// a failure (onto standard output, which keeps it).
int WriteGifBytes(void* context, const std::uint8_t* bytes, const std::size_t count) {
    const GifWriter& writer = *static_cast<const GifWriter*>(context);
    if (writer.abandoned) return -1;
    return TryWriteToolOutput(*writer.out, bytes, count) ? 0 : -1;
}

// cgif's failure in words: the output file's reason when a write failed.
std::string GifError(const GifWriter& writer, int result) {
    if (result == CGIF_EWRITE && writer.out->writeError != 0) return std::strerror(writer.out->writeError);
    return "cannot write the GIF (cgif error " + std::to_string(result) + ")";
}

// Leaves pending and hasPending as they are; GifAddFrame replaces the picture after success, and
// GifFinish closes the GIF.
bool WritePending(GifWriter& writer, std::uint64_t endUs, std::string& error) {
    CGIF_FrameConfig frame;
    std::memset(&frame, 0, sizeof frame);
    frame.pImageData = writer.pending.data();
    frame.delay = Centiseconds(writer.pendingStartUs, endUs);
    frame.genFlags = CGIF_FRAME_GEN_USE_TRANSPARENCY | CGIF_FRAME_GEN_USE_DIFF_WINDOW;
    const int result = cgif_addframe(writer.gif, &frame);
    if (result != CGIF_OK) {
        error = GifError(writer, result);
        return false;
    }
    return true;
}
}  // namespace

bool GifStart(GifWriter& writer, ToolOutput& out, int width, int height, std::string& error) {
    // Set before cgif_newgif, as WriteGifBytes reads it on any write cgif makes.
    writer.out = &out;
    writer.width = width;
    writer.height = height;
    writer.globalPalette = PlayerColourTable();
    CGIF_Config config;
    std::memset(&config, 0, sizeof config);
    config.pGlobalPalette = writer.globalPalette.data();
    config.numGlobalPaletteEntries = static_cast<std::uint16_t>(writer.globalPalette.size() / 3);
    config.pWriteFn = WriteGifBytes;
    config.pContext = &writer;
    config.attrFlags = CGIF_ATTR_IS_ANIMATED;
    config.width = static_cast<std::uint16_t>(width);
    config.height = static_cast<std::uint16_t>(height);
    config.numLoops = CGIF_INFINITE_LOOP;
    // Cleared first, so that a value found after a failed cgif_newgif comes from this start and
    // not from an earlier write.
    out.writeError = 0;
    writer.gif = cgif_newgif(&config);
    if (writer.gif == nullptr) {
        error = out.writeError != 0 ? std::strerror(out.writeError) : "cannot start the GIF";
        return false;
    }
    return true;
}

bool GifAddFrame(GifWriter& writer, const std::uint8_t* indices, const std::uint8_t* vgaPalette, std::uint64_t startUs,
                 std::string& error) {
    // The 256 lookups are redone only when the palette bytes differ from those the map was made
    // for.
    if (!writer.mapReady || std::memcmp(writer.lastPalette, vgaPalette, sizeof writer.lastPalette) != 0) {
        MapPalette(writer, vgaPalette);
    }
    const std::size_t count = static_cast<std::size_t>(writer.width) * static_cast<std::size_t>(writer.height);
    writer.next.resize(count);
    // Gathered over the whole picture and tested once after the loop. On failure only next has
    // been overwritten, and the pending picture is intact.
    std::uint8_t missing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t entry = writer.tableIndex[indices[i]];
        missing |= static_cast<std::uint8_t>(entry == GIF_NOT_IN_TABLE);
        writer.next[i] = entry;
    }
    if (missing != 0) {
        error = "a picture shows a colour outside the player's palette";
        return false;
    }
    // Compares table indices, so pictures with different palettes but the same visible colours
    // count as equal. pendingStartUs stays put: A at 0 and 20000 us, then B at 40000, gives A a
    // single frame with delay 4.
    if (writer.hasPending && writer.next == writer.pending) return true;  // shown for longer
    if (writer.hasPending && !WritePending(writer, startUs, error)) return false;
    // The swap keeps both buffers allocated for reuse; the old picture left in next is overwritten
    // by the following call.
    writer.pending.swap(writer.next);
    writer.hasPending = true;
    writer.pendingStartUs = startUs;
    return true;
}

bool GifFinish(GifWriter& writer, std::uint64_t endUs, std::string& error) {
    // With no picture added there is nothing to write. A failed write still goes on to the close
    // below, which releases cgif's memory.
    bool written = !writer.hasPending || WritePending(writer, endUs, error);
    const int result = cgif_close(writer.gif);
    // Cleared so that GifAbandon, run by the destructor, does not close it a second time.
    writer.gif = nullptr;
    // An error from the last picture is kept rather than replaced by the one from closing.
    if (written && result != CGIF_OK) {
        error = GifError(writer, result);
        written = false;
    }
    return written;
}

void GifAbandon(GifWriter& writer) {
    // Must come before cgif_close, which would otherwise still send its closing bytes to the
    // output.
    writer.abandoned = true;
    if (writer.gif != nullptr) cgif_close(writer.gif);
    writer.gif = nullptr;
}
