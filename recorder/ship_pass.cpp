#include <string>

#include "change_passes.h"
#include "console.h"
#include "host_files.h"
#include "ship_fields.h"

namespace {

// Two values in one byte: only the low four bits of each survive.
std::uint8_t Pack(int high, int low) {
    // High 3 and low 5 give 53 (0x35); high 18 gives 293, cut to 37 (0x25), so 18 survives as 2.
    return static_cast<std::uint8_t>((high * 16 + (low & 0x0F)) & 0xFF);
}

ShipSlot HostShipSlot(const std::uint8_t* record) {
    ShipSlot s;
    s.hull = record[HOST_SHIP_HULL];
    // The engine takes the high half and the owner the low half; the second beam and tube words
    // are likewise packed above the first.
    s.ownerEngines = Pack(LoadWord(record + HOST_SHIP_ENGINE), LoadWord(record + HOST_SHIP_OWNER));
    s.beams = Pack(LoadWord(record + HOST_SHIP_BEAM_2), LoadWord(record + HOST_SHIP_BEAM_1));
    s.tubes = Pack(LoadWord(record + HOST_SHIP_TUBE_2), LoadWord(record + HOST_SHIP_TUBE_1));
    s.x = LoadWord(record + HOST_SHIP_X);
    s.y = LoadWord(record + HOST_SHIP_Y);
    s.damage = record[HOST_SHIP_DAMAGE];
    return s;
}

std::uint8_t ChangeMask(const ShipSlot& now, const ShipSlot& old) {
    std::uint8_t mask = 0;
    ForEachShipField([&](auto f) {
        using F = decltype(f);
        if (F::Of(now) != F::Of(old)) mask |= F::field.bit;
    });
    return mask;
}

// The words the recorder's line gives each field, by ShipFieldName.
constexpr const char* LINE_WORDS[SHIP_FIELD_COUNT] = {"hull ", "owner/engines ", "beams ", "Tubes ", "dmg% ", "x ",
                                                      "y"};

// Appends the record and names its fields on the line.
void AppendShipChange(TurnBuffer& turn, int n, std::uint8_t mask, const ShipSlot& s, std::string& line) {
    AppendWord(turn, ShipChangeWord(n, mask));
    for (const ShipField& field : SHIP_FIELDS) {
        if (!(mask & field.bit)) continue;
        const unsigned value = ShipFieldValue(s, field.name);
        if (field.size == 1) {
            AppendByte(turn, static_cast<std::uint8_t>(value));
        } else {
            AppendWord(turn, static_cast<std::uint16_t>(value));
        }
        line += LINE_WORDS[static_cast<std::size_t>(field.name)];
    }
}

}  // namespace

int ShipPass(const RecorderOptions& options, const std::uint8_t* ships, std::uint8_t* shipArray, TurnBuffer& turn) {
    // Without this option the caller has not read the ship file, so the pass must return before it
    // touches the image or the slots.
    if (!RecordsShips(options)) return 0;
    ConsoleWriteLine("Updating Ship ownership and data:");
    int count = 0;
    std::string line;  // each line is written whole
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const ShipSlot now = HostShipSlot(ships + HOST_SHIP_FIRST + (n - 1) * HOST_SHIP_RECORD);
        std::uint8_t* stored = shipArray + (n - 1) * SHIP_SLOT_SIZE;
        std::uint8_t mask = ChangeMask(now, LoadShipSlot(stored));
        // The slot keeps every new value, even those the movie does not get.
        StoreShipSlot(stored, now);
        if (mask == 0) continue;
        ++count;
        line = "Ship ";
        line += std::to_string(n);
        line += " : ";
        if (count == 1) AppendByte(turn, SECTION_SHIPS);
        // A slot without a ship needs nothing but its owner byte.
        if (ShipOwner(now) == 0) mask = SHIP_OWNER_ENGINES;
        // For an ownerless slot whose x alone changed, this still writes a record: the change word
        // and the owner byte, three bytes.
        AppendShipChange(turn, n, mask, now, line);
        ConsoleWriteLine(line);
    }
    if (count == 0) return 0;
    ConsoleWrite("Saving ");
    ConsoleWriteNumber(count);
    ConsoleWrite(" ship changes...");
    ConsoleEndLine();
    AppendWord(turn, 0);
    return count;
}
