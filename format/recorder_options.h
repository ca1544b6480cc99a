// The recorder's options block and the layout of its state file <name>.TMP:
// the options, then the last recorded slots of every planet, ship and
// minefield, each array in object order, number 1 first, and after them
// the seal of the run that wrote the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "movie_format.h"

constexpr std::size_t RECORDER_OPTIONS_SIZE = 10;

// scope: record everything, or only planets plus the kinds that the marks name.
constexpr std::uint8_t OPTIONS_SCOPE_ALL = 'a';
constexpr std::uint8_t OPTIONS_SCOPE_PART = 'p';
constexpr std::uint8_t OPTIONS_SHIPS_MARK = 's';
constexpr std::uint8_t OPTIONS_MINES_MARK = 'm';

struct RecorderOptions {
    std::uint8_t scope = OPTIONS_SCOPE_ALL;
    std::uint8_t shipsMark = 0;
    std::uint8_t minesMark = 0;
    std::uint8_t reserved[7] = {};
};

// Only these exact characters switch a kind on; any scope but 'a' acts as 'p'.
inline bool RecordsShips(const RecorderOptions& o) {
    return o.scope == OPTIONS_SCOPE_ALL || o.shipsMark == OPTIONS_SHIPS_MARK;
}
inline bool RecordsMinefields(const RecorderOptions& o) {
    return o.scope == OPTIONS_SCOPE_ALL || o.minesMark == OPTIONS_MINES_MARK;
}

inline void StoreRecorderOptions(std::uint8_t* p, const RecorderOptions& o) {
    p[0] = o.scope;
    p[1] = o.shipsMark;
    p[2] = o.minesMark;
    std::memcpy(p + 3, o.reserved, sizeof o.reserved);
}
inline RecorderOptions LoadRecorderOptions(const std::uint8_t* p) {
    RecorderOptions o;
    o.scope = p[0];
    o.shipsMark = p[1];
    o.minesMark = p[2];
    std::memcpy(o.reserved, p + 3, sizeof o.reserved);
    return o;
}

// State file layout.
constexpr std::size_t STATE_PLANETS_SIZE = OBJECT_COUNT * PLANET_SLOT_SIZE;        // 500
constexpr std::size_t STATE_SHIPS_SIZE = OBJECT_COUNT * SHIP_SLOT_SIZE;            // 4500
constexpr std::size_t STATE_MINEFIELDS_SIZE = OBJECT_COUNT * MINEFIELD_SLOT_SIZE;  // 3500
constexpr std::size_t STATE_OPTIONS_OFFSET = 0;
constexpr std::size_t STATE_PLANETS_OFFSET = STATE_OPTIONS_OFFSET + RECORDER_OPTIONS_SIZE;
constexpr std::size_t STATE_SHIPS_OFFSET = STATE_PLANETS_OFFSET + STATE_PLANETS_SIZE;
constexpr std::size_t STATE_MINEFIELDS_OFFSET = STATE_SHIPS_OFFSET + STATE_SHIPS_SIZE;
constexpr std::size_t STATE_FILE_SIZE = STATE_MINEFIELDS_OFFSET + STATE_MINEFIELDS_SIZE;
// The offsets every state file has been written with.
static_assert(STATE_PLANETS_OFFSET == 10 && STATE_SHIPS_OFFSET == 510 && STATE_MINEFIELDS_OFFSET == 5010 &&
              STATE_FILE_SIZE == 8510);

// The seal after the arrays (state_seal.h says what it holds):
// its size, and the offsets in it of its magic, its five 32-bit values and
// last its own CRC-32 of the bytes before that.
constexpr std::size_t SEAL_SIZE = 32;
constexpr char SEAL_MAGIC[8] = {'Z', 'A', 'T', 'S', 'E', 'A', 'L', '1'};
constexpr std::size_t SEAL_MOVIE_LENGTH = 8;
constexpr std::size_t SEAL_LAST_TURN_LENGTH = 12;
constexpr std::size_t SEAL_LAST_TURN_CRC = 16;
constexpr std::size_t SEAL_HOST_FILES = 20;
constexpr std::size_t SEAL_STATE_CRC = 24;
constexpr std::size_t SEAL_CRC = 28;
static_assert(SEAL_MOVIE_LENGTH == sizeof SEAL_MAGIC && SEAL_CRC + 4 == SEAL_SIZE);
