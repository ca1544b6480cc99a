/*
 * Compares each host minefield with its stored slot and appends what differs to the turn. The host
 * record is first brought into slot form, its mine count becoming a radius, so that both sides
 * compare field by field. The stored slots are updated along the way, which makes them the basis
 * for the next comparison.
 */
#include <string>

#include "change_passes.h"
#include "console.h"
#include "host_files.h"

// Tries the result's bits from the highest down and keeps each one whose square still fits. For
// 10, the bits 8 and 4 fail, 2 is kept (4) and 1 is kept (9), giving 3.
std::uint16_t IntegerSqrt(std::int32_t count) {
    if (count < 1) return 0;
    std::uint32_t result = 0;
    for (std::uint32_t bit = 0x8000; bit != 0; bit >>= 1) {
        // 64 bits wide, because a trial such as 49152 has a square beyond 32-bit signed range.
        std::int64_t trial = result + bit;
        if (trial * trial <= count) result += bit;
    }
    return static_cast<std::uint16_t>(result);
}

namespace {

MinefieldSlot HostMinefieldSlot(const std::uint8_t* record) {
    MinefieldSlot m;
    m.x = LoadWord(record + HOST_MINE_X);
    m.y = LoadWord(record + HOST_MINE_Y);
    m.radius = IntegerSqrt(LoadLong(record + HOST_MINE_UNITS));
    // Kind goes in the high nibble and owner in the low one: kind 1 with owner 3 gives 0x13.
    m.ownerWeb =
        static_cast<std::uint8_t>((LoadWord(record + HOST_MINE_KIND) * 16 + LoadWord(record + HOST_MINE_OWNER)) & 0xFF);
    return m;
}

}  // namespace

int MinefieldPass(const RecorderOptions& options, const std::uint8_t* mines, std::uint8_t* minefieldArray,
                  TurnBuffer& turn) {
    if (!RecordsMinefields(options)) return 0;
    ConsoleWriteLine("Updating Minefield data:");
    int count = 0;
    std::string line;  // each line is written whole
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const MinefieldSlot now = HostMinefieldSlot(mines + (n - 1) * HOST_MINES_RECORD);
        std::uint8_t* stored = minefieldArray + (n - 1) * MINEFIELD_SLOT_SIZE;
        MinefieldSlot old = LoadMinefieldSlot(stored);

        if (now.x != old.x || now.y != old.y || now.ownerWeb != old.ownerWeb) {
            line = MinefieldKind(now) != 0 ? "New Web Minefield:" : "New Minefield:";
            line += " ID ";
            line += std::to_string(n);
            ConsoleWriteLine(line);
            if (count == 0) AppendByte(turn, SECTION_MINEFIELDS);
            // This takes over the radius too, so the size test below finds no difference and the
            // minefield is not recorded twice.
            old = now;
            StoreMinefieldSlot(stored, old);
            ++count;
            AppendWord(turn, MinefieldChangeWord(n));
            StoreMinefieldSlot(turn.bytes + turn.length, now);
            turn.length += MINEFIELD_SLOT_SIZE;
        }
        if (now.radius != old.radius) {
            line = "Minefield ID ";
            line += std::to_string(n);
            line += " changed size";
            ConsoleWriteLine(line);
            if (count == 0) AppendByte(turn, SECTION_MINEFIELDS);
            ++count;
            old.radius = now.radius;
            StoreMinefieldSlot(stored, old);
            AppendWord(turn, MinefieldResizeWord(n));
            AppendWord(turn, now.radius);
        }
    }
    if (count == 0) return 0;
    ConsoleWrite("Saving ");
    ConsoleWriteNumber(count);
    ConsoleWrite(" MineField changes...");
    ConsoleEndLine();
    // The zero word closes the section, and is written only if a first change has opened it.
    AppendWord(turn, 0);
    return count;
}
