/*
 * Compares each planet's owner and starbase in the host files with the byte kept from the last
 * recorded turn, and tells the differences on the console and in the turn buffer. The kept byte is
 * overwritten in place, so the state saved from this array is what the next run compares against.
 * A pass without changes leaves the buffer untouched, which lets the caller recognise an unchanged
 * turn by its length.
 */
#include <string>

#include "change_passes.h"
#include "console.h"
#include "host_files.h"

namespace {

// Expects two different owners, 0 meaning none: 3 to 0 reads "abandoned by 3", 0 to 5 "colonized
// by 5", 3 to 5 "captured from 3 by 5".
void ReportOwnerChange(int n, int base, int oldOwner, int newOwner) {
    std::string line = base == 0 ? "Planet" : "Starbase";
    line += " ";
    line += std::to_string(n);
    if (newOwner == 0) {
        line += " abandoned by ";
        line += std::to_string(oldOwner);
    } else {
        if (oldOwner != 0) {
            line += " captured from ";
            line += std::to_string(oldOwner);
        } else {
            line += " colonized";
        }
        line += " by ";
        line += std::to_string(newOwner);
    }
    line += "!";
    ConsoleWriteLine(line);
}

}  // namespace

int PlanetPass(const std::uint8_t* xyplan, const std::uint8_t* bases, std::uint8_t* planetArray, TurnBuffer& turn) {
    ConsoleWriteLine("Updating Planet and Starbase data:");
    int count = 0;
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const int old = planetArray[n - 1];
        const int oldOwner = old & OWNER_NIBBLE;
        const std::uint8_t* baseRecord = bases + HOST_BASE_FIRST + (n - 1) * HOST_BASE_RECORD;
        const int base = baseRecord[HOST_BASE_PRESENT] != 0 ? PLANET_STARBASE : 0;
        const int newOwner = LoadWord(xyplan + (n - 1) * HOST_XYPLAN_RECORD + HOST_XYPLAN_OWNER);
        const int now = newOwner + base;

        // Only a planet that one of the eleven races held can get a "built" line.
        if (oldOwner >= 1 && oldOwner <= RACE_COUNT && base != 0 && (old & PLANET_STARBASE) == 0) {
            ConsoleWriteLine("Starbase built on planet " + std::to_string(n) + "!");
        }
        if (oldOwner != newOwner) ReportOwnerChange(n, base, oldOwner, newOwner);
        if ((old & PLANET_STARBASE) != 0 && base == 0) ConsoleWriteLine("Starbase there was destroyed!");

        if (now != old) {
            planetArray[n - 1] = static_cast<std::uint8_t>(now);
            // The section byte waits for the first change, so it never stands without a record
            // after it.
            if (count == 0) AppendByte(turn, SECTION_PLANETS);
            ++count;
            AppendWord(turn, PlanetChangeWord(now, n));
        }
    }
    if (count == 0) return 0;
    ConsoleWrite("Saving ");
    ConsoleWriteNumber(count);
    ConsoleWrite(" planet changes...");
    ConsoleEndLine();
    // A zero word closes the section's records.
    AppendWord(turn, 0);
    return count;
}
