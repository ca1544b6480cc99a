// How one fuzz input of the recorder's target holds all the files of a run:
//
//   byte 0        the options given: bit 0 /P, bit 1 /S, bit 2 /M (none
//                 set: no option, so the stored ones count)
//   bytes 1-28    seven 32-bit little-endian lengths, in the order of
//                 RECORDER_FUZZ_FILES; 0xFFFFFFFF: the file is not there
//   then          the files' bytes, one after the other in the same order
//
// An input that ends early gives the file it ends in the bytes that are
// left, and the files after it no bytes; a length missing from a short
// input means that file is not there. The host files go into the folder
// host/, the movie is game1 (game1.TMP, game1.ZAT).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

constexpr std::size_t RECORDER_FUZZ_FILE_COUNT = 7;
extern const char* const RECORDER_FUZZ_FILES[RECORDER_FUZZ_FILE_COUNT];  // relative paths
constexpr std::size_t RECORDER_FUZZ_MOVIE_FILE = 6;                      // game1.ZAT, the last
constexpr char RECORDER_FUZZ_WORK_FOLDER[] = "host";
constexpr char RECORDER_FUZZ_MOVIE_NAME[] = "game1";
constexpr std::uint32_t RECORDER_FUZZ_ABSENT = 0xFFFFFFFF;

struct RecorderFuzzInput {
    std::uint8_t options = 0;
    std::array<std::optional<std::string>, RECORDER_FUZZ_FILE_COUNT> files;
};

RecorderFuzzInput SplitRecorderFuzzInput(const std::uint8_t* data, std::size_t size);
std::string JoinRecorderFuzzInput(const RecorderFuzzInput& input);
