/*
 * Builds and checks the trailer that ties a state file to its movie. Storing checksums the state
 * bytes, writes a marker and five 32-bit values, then checksums those. Loading reads the trailer
 * back from the file's end and accepts it only when both checksums match. The same CRC routine
 * chains host files into one fingerprint.
 */
#include "state_seal.h"

#include <zlib.h>

#include <cstring>

#include "movie_format.h"
#include "recorder_options.h"

namespace {

constexpr char SEAL_MAGIC[8] = {'Z', 'A', 'T', 'S', 'E', 'A', 'L', '1'};
// The 8 marker bytes and five 4-byte values: 8 + 5 * 4 = 28, which is also the offset of the CRC
// itself.
constexpr std::size_t SEAL_CHECKED = 28;  // the bytes that the seal's own CRC covers

void StoreLong(std::uint8_t* p, std::uint32_t value) {
    StoreWord(p, static_cast<std::uint16_t>(value));
    StoreWord(p + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t LoadUnsignedLong(const std::uint8_t* p) {
    return LoadWord(p) | static_cast<std::uint32_t>(LoadWord(p + 2)) << 16;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
    while (count > 0) {
        // zlib takes the length as uInt, which can be narrower than size_t: 0x50000000 bytes go as
        // 0x40000000, then 0x10000000.
        uInt piece = count > 0x40000000 ? 0x40000000 : static_cast<uInt>(count);
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        count -= piece;
    }
    return crc;
}

std::uint32_t HostFilesFingerprint(std::uint32_t fingerprint, const std::uint8_t* bytes, std::size_t count,
                                   std::int64_t writtenAt) {
    std::uint8_t time[8];
    for (int i = 0; i < 8; ++i) time[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(writtenAt) >> (8 * i));
    // The bytes go in before the time, and each result seeds the next file, so the order of files
    // matters.
    return Crc32(time, sizeof time, Crc32(bytes, count, fingerprint));
}

void StoreStateSeal(std::uint8_t* out, StateSeal seal, const std::uint8_t* state, std::size_t stateLength) {
    seal.stateCrc = Crc32(state, stateLength);
    std::memcpy(out, SEAL_MAGIC, sizeof SEAL_MAGIC);
    StoreLong(out + 8, seal.movieLength);
    StoreLong(out + 12, seal.lastTurnLength);
    StoreLong(out + 16, seal.lastTurnCrc);
    StoreLong(out + 20, seal.hostFiles);
    StoreLong(out + 24, seal.stateCrc);
    // Must come last, as it covers the fields stored above.
    StoreLong(out + 28, Crc32(out, SEAL_CHECKED));
}

bool LoadStateSeal(const std::uint8_t* file, std::size_t fileLength, StateSeal& seal, std::size_t& stateLength) {
    if (fileLength < STATE_FILE_SIZE + SEAL_SIZE) return false;
    const std::uint8_t* p = file + fileLength - SEAL_SIZE;
    if (std::memcmp(p, SEAL_MAGIC, sizeof SEAL_MAGIC) != 0) return false;
    if (LoadUnsignedLong(p + 28) != Crc32(p, SEAL_CHECKED)) return false;
    StateSeal found;
    found.movieLength = LoadUnsignedLong(p + 8);
    found.lastTurnLength = LoadUnsignedLong(p + 12);
    found.lastTurnCrc = LoadUnsignedLong(p + 16);
    found.hostFiles = LoadUnsignedLong(p + 20);
    found.stateCrc = LoadUnsignedLong(p + 24);
    std::size_t length = fileLength - SEAL_SIZE;
    // A seal whose state was changed since (by hand, or by a recorder that
    // does not know seals and kept the bytes after the arrays) tells nothing.
    if (found.stateCrc != Crc32(file, length)) return false;
    // Keeps movieLength - lastTurnLength, where the last turn starts, from wrapping below zero.
    if (found.lastTurnLength > found.movieLength || found.movieLength < MOVIE_PROLOGUE_SIZE) return false;
    // The outputs are set only here, so a false return leaves them untouched.
    seal = found;
    stateLength = length;
    return true;
}
