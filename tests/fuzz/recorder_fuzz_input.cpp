/*
 * Unpacks one flat run of bytes into the recorder's options and its seven optional files, and
 * packs them again. Splitting accepts input of whatever length and shortens what does not fit;
 * joining writes the full table of lengths first and the contents after it, so splitting its
 * result gives the same files back.
 */
#include "recorder_fuzz_input.h"

#include <algorithm>

const char* const RECORDER_FUZZ_FILES[RECORDER_FUZZ_FILE_COUNT] = {
    "host/XYPLAN.HST", "host/Race.nm", "host/Ship.hst", "host/BDATA.HST", "host/Mines.hst", "game1.TMP", "game1.ZAT",
};

namespace {
constexpr std::size_t LENGTHS_OFFSET = 1;
constexpr std::size_t CONTENTS_OFFSET = LENGTHS_OFFSET + 4 * RECORDER_FUZZ_FILE_COUNT;
}  // namespace

RecorderFuzzInput SplitRecorderFuzzInput(const std::uint8_t* data, std::size_t size) {
    RecorderFuzzInput input;
    if (size == 0) return input;
    input.options = data[0];
    std::size_t next = CONTENTS_OFFSET;
    for (std::size_t i = 0; i < RECORDER_FUZZ_FILE_COUNT; ++i) {
        std::size_t at = LENGTHS_OFFSET + 4 * i;
        if (at + 4 > size) break;
        // The top byte is widened first, since shifting a promoted int by 24 could reach its sign
        // bit.
        std::uint32_t length = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | std::uint32_t{data[at + 3]} << 24;
        if (length == RECORDER_FUZZ_ABSENT) continue;
        // Ten bytes hold two whole lengths but no contents: start becomes 10, so those files are
        // present and empty.
        std::size_t start = std::min(next, size);
        std::size_t count = std::min<std::size_t>(length, size - start);
        input.files[i] = std::string(reinterpret_cast<const char*>(data) + start, count);
        next = start + count;
    }
    return input;
}

std::string JoinRecorderFuzzInput(const RecorderFuzzInput& input) {
    std::string bytes(1, static_cast<char>(input.options));
    for (const auto& file : input.files) {
        std::uint32_t length = file ? static_cast<std::uint32_t>(file->size()) : RECORDER_FUZZ_ABSENT;
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(length >> shift));
    }
    for (const auto& file : input.files) {
        if (file) bytes += *file;
    }
    return bytes;
}
