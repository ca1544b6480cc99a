/*
 * Makes, writes and checks the seal at the end of a state file, and fingerprints the host files
 * behind it. Everything rests on Crc32: it chains the host files into one value, covers the last
 * turn and the state's bytes, and closes the seal itself. SealAfterTurn leaves stateCrc at zero,
 * and StoreStateSeal fills it in once the state's bytes are final.
 */
#include "state_seal.h"

#include <zlib.h>

#include <cstring>

#include "host_files.h"
#include "movie_format.h"

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
    // zlib takes the length as a uInt, so a larger count goes in pieces of 1 GiB: 2.5 GiB makes
    // three calls. A count of 0 returns crc unchanged.
    while (count > 0) {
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
    // Low byte first, whatever the machine's own byte order: 258 becomes 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i) time[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(writtenAt) >> (8 * i));
    const std::uint32_t crc = Crc32(time, sizeof time, Crc32(bytes, count, fingerprint));
    // A CRC that happens to be 0 becomes 1, or known files would read as HOST_FILES_UNKNOWN.
    return crc == HOST_FILES_UNKNOWN ? 1 : crc;
}

int HostFilesFingerprinted(const RecorderOptions& options,
                           FingerprintedHostFile (&files)[MAX_FINGERPRINTED_HOST_FILES]) {
    // Each file's CRC goes on from the one before, so changing this order changes the fingerprint.
    // Entries from the returned count on are left unset.
    int count = 0;
    files[count++] = {"XYPLAN.hst", HOST_XYPLAN_SIZE};
    files[count++] = {"BDATA.HST", HOST_BASE_SIZE};
    if (RecordsShips(options)) files[count++] = {"Ship.hst", HOST_SHIP_SIZE};
    if (RecordsMinefields(options)) files[count++] = {"Mines.hst", HOST_MINES_SIZE};
    return count;
}

StateSeal SealAfterTurn(std::uint32_t movieLength, const std::uint8_t* lastTurn, std::size_t lastTurnLength,
                        std::uint32_t hostFiles) {
    StateSeal seal;
    seal.movieLength = movieLength;
    seal.lastTurnLength = static_cast<std::uint32_t>(lastTurnLength);
    seal.lastTurnCrc = Crc32(lastTurn, lastTurnLength);
    seal.hostFiles = hostFiles;
    return seal;
}

void StoreStateSeal(std::uint8_t* out, StateSeal seal, const std::uint8_t* state, std::size_t stateLength) {
    // seal is a copy: the caller's stateCrc is neither used nor updated.
    seal.stateCrc = Crc32(state, stateLength);
    std::memcpy(out, SEAL_MAGIC, sizeof SEAL_MAGIC);
    StoreLong(out + SEAL_MOVIE_LENGTH, seal.movieLength);
    StoreLong(out + SEAL_LAST_TURN_LENGTH, seal.lastTurnLength);
    StoreLong(out + SEAL_LAST_TURN_CRC, seal.lastTurnCrc);
    StoreLong(out + SEAL_HOST_FILES, seal.hostFiles);
    StoreLong(out + SEAL_STATE_CRC, seal.stateCrc);
    StoreLong(out + SEAL_CRC, Crc32(out, SEAL_CRC));  // of the bytes before it
}

bool LoadStateSeal(const std::uint8_t* file, std::size_t fileLength, StateSeal& seal, std::size_t& stateLength) {
    // Also keeps the subtraction below from wrapping; the least length accepted is 8510 + 32 =
    // 8542.
    if (fileLength < STATE_FILE_SIZE + SEAL_SIZE) return false;
    const std::uint8_t* p = file + fileLength - SEAL_SIZE;
    if (std::memcmp(p, SEAL_MAGIC, sizeof SEAL_MAGIC) != 0) return false;
    if (LoadUnsignedLong(p + SEAL_CRC) != Crc32(p, SEAL_CRC)) return false;
    StateSeal found;
    found.movieLength = LoadUnsignedLong(p + SEAL_MOVIE_LENGTH);
    found.lastTurnLength = LoadUnsignedLong(p + SEAL_LAST_TURN_LENGTH);
    found.lastTurnCrc = LoadUnsignedLong(p + SEAL_LAST_TURN_CRC);
    found.hostFiles = LoadUnsignedLong(p + SEAL_HOST_FILES);
    found.stateCrc = LoadUnsignedLong(p + SEAL_STATE_CRC);
    std::size_t length = fileLength - SEAL_SIZE;
    // A seal whose state was changed since (by hand, or by a recorder that
    // does not know seals and kept the bytes after the arrays) tells nothing.
    if (found.stateCrc != Crc32(file, length)) return false;
    // The last turn ends at movieLength, so it cannot be longer than the movie.
    if (found.lastTurnLength > found.movieLength || found.movieLength < MOVIE_PROLOGUE_SIZE) return false;
    seal = found;
    stateLength = length;
    return true;
}
