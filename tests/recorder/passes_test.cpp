// The three change passes on single objects: console lines, records and
// the slots they leave.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "change_passes.h"
#include "host_files.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes just the first length bytes. The tests reuse static buffers and reset only length, so
// whatever lies beyond it is left over from an earlier case.
Bytes TurnBytes(const TurnBuffer& turn) {
    return Bytes(turn.bytes, turn.bytes + turn.length);
}

void Put(std::uint8_t* p, std::uint16_t w) {
    StoreWord(p, w);
}

// ---- planets ----

struct PlanetCase {
    const char* what;
    // The planet's slot before the pass: the owner number, plus 32 while the planet has a
    // starbase, so 3 | 32 is a planet of player 3 with one.
    std::uint8_t old;
    std::uint16_t owner;  // XYPLAN.HST owner word
    // Any value but zero means a starbase; the cases use 1, 7 and 0xFF for it.
    std::uint8_t base;    // BDATA.HST byte 2
    const char* lines;    // between the heading and "Saving"
    // The slot the pass must leave, in the same form as old. It is also the upper part of the
    // expected record word.
    int stored;           // -1: no record
};

// Each case puts one planet, number 42, into tables that are otherwise zero. The other 499 planets
// are then unowned before and after, so every line and record must come from planet 42. Two cases
// change the slot and write a record without printing an event line: a new starbase under owner 0
// or 12.
TEST(PlanetPassTest, OwnerAndStarbaseEventsOfOnePlanet) {
    const PlanetCase cases[] = {
        {"colonized", 0, 3, 0, "Planet 42 colonized by 3!\r\n", 3},
        {"colonized with a starbase", 0, 3, 1, "Starbase 42 colonized by 3!\r\n", 35},
        {"captured keeping its starbase", 3 | 32, 5, 1, "Starbase 42 captured from 3 by 5!\r\n", 37},
        {"captured, starbase destroyed", 3 | 32, 5, 0,
         "Planet 42 captured from 3 by 5!\r\nStarbase there was destroyed!\r\n", 5},
        {"starbase built while captured", 3, 5, 7,
         "Starbase built on planet 42!\r\nStarbase 42 captured from 3 by 5!\r\n", 37},
        {"starbase built", 11, 11, 0xFF, "Starbase built on planet 42!\r\n", 43},
        {"starbase on a planet of nobody", 0, 0, 1, "", 32},
        {"starbase on a planet of owner 12", 12, 12, 1, "", 44},
        {"starbase destroyed", 4 | 32, 4, 0, "Starbase there was destroyed!\r\n", 4},
        {"abandoned with its starbase", 5 | 32, 0, 1, "Starbase 42 abandoned by 5!\r\n", 32},
        {"abandoned", 5, 0, 0, "Planet 42 abandoned by 5!\r\n", 0},
        {"unchanged", 3 | 32, 3, 1, "", -1},
        {"unowned and unchanged", 0, 0, 0, "", -1},
    };
    for (const PlanetCase& c : cases) {
        SCOPED_TRACE(c.what);
        static std::uint8_t xyplan[HOST_XYPLAN_SIZE];
        static std::uint8_t bases[HOST_BASE_SIZE];
        // Static arrays keep their contents from one case to the next, so both must be cleared
        // before the single planet is set.
        std::memset(xyplan, 0, sizeof xyplan);
        std::memset(bases, 0, sizeof bases);
        std::uint8_t planets[500] = {};
        planets[41] = c.old;
        // XYPLAN records are 6 bytes long with the owner in the word at offset 4. Planet n sits at
        // index n - 1, so the owner of planet 42 is at 41 * 6 + 4 = 250.
        Put(xyplan + 41 * 6 + 4, c.owner);
        // BDATA has 2 bytes before its first record and 156 bytes per record: byte 2 of base 42 is
        // at 2 + 6396 + 2 = 6400.
        bases[2 + 41 * 156 + 2] = c.base;
        static TurnBuffer turn;
        turn.length = 0;
        int count = 0;
        RunResult r = RunCapturingExit([&] { count = PlanetPass(xyplan, bases, planets, turn); });

        std::string saving = c.stored < 0 ? "" : "Saving 1 planet changes...\r\n";
        EXPECT_EQ(r.output, std::string("Updating Planet and Starbase data:\r\n") + c.lines + saving);
        // Without a change the pass must write nothing at all, not even the leading 1 and the
        // closing zero word of an empty section.
        if (c.stored < 0) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(turn.length, 0u);
            EXPECT_EQ(planets[41], c.old);
        } else {
            EXPECT_EQ(count, 1);
            // The low nine bits hold the planet number, enough for 500, and the slot value lies
            // above them. A stored value of 35 gives 35 * 512 + 42 = 0x462A, written as 2A 46.
            std::uint16_t word = static_cast<std::uint16_t>(c.stored * 512 + 42);
            // The section starts with 1 and ends with a zero word, which cannot be mistaken for a
            // record because planet numbers start at 1.
            EXPECT_EQ(TurnBytes(turn), (Bytes{1, std::uint8_t(word & 0xFF), std::uint8_t(word >> 8), 0, 0}));
            EXPECT_EQ(planets[41], c.stored);
        }
    }
}

// The first and the last planet change together, which checks both ends of the tables and that two
// records share one leading byte and one closing word.
TEST(PlanetPassTest, RecordsComeInPlanetOrderAndAreCounted) {
    static std::uint8_t xyplan[HOST_XYPLAN_SIZE] = {};
    static std::uint8_t bases[HOST_BASE_SIZE] = {};
    std::uint8_t planets[500] = {};
    planets[0] = 2;                // planet 1 abandoned
    Put(xyplan + 499 * 6 + 4, 9);  // planet 500 colonized
    static TurnBuffer turn;
    turn.length = 0;
    RunResult r = RunCapturingExit([&] { EXPECT_EQ(PlanetPass(xyplan, bases, planets, turn), 2); });
    EXPECT_EQ(r.output,
              "Updating Planet and Starbase data:\r\n"
              "Planet 1 abandoned by 2!\r\n"
              "Planet 500 colonized by 9!\r\n"
              "Saving 2 planet changes...\r\n");
    // 500 + 9 * 512 = 0x13F4
    EXPECT_EQ(TurnBytes(turn), (Bytes{1, 0x01, 0x00, 0xF4, 0x13, 0, 0}));
}

// ---- ships ----

struct HostShip {
    // The case tables fill these members by position, so their order must stay: owner, x, y,
    // engine, hull, both beams, both tubes, damage.
    std::uint16_t owner = 0, x = 0, y = 0, engine = 0;
    std::uint8_t hull = 0;
    std::uint16_t beam1 = 0, beam2 = 0, tube1 = 0, tube2 = 0;
    std::uint8_t damage = 0;
};

// Writes one ship into a file image whose 107-byte records follow 2 leading bytes; ship 17 starts
// at 2 + 16 * 107 = 1714. Only the listed fields are set, so the caller has to clear the image
// first.
void PutShip(std::uint8_t* file, int n, const HostShip& s) {
    std::uint8_t* r = file + 2 + (n - 1) * 107;
    Put(r + 2, s.owner);
    Put(r + 13, s.x);
    Put(r + 15, s.y);
    Put(r + 17, s.engine);
    r[19] = s.hull;
    Put(r + 21, s.beam1);
    Put(r + 23, s.beam2);
    Put(r + 27, s.tube1);
    Put(r + 31, s.tube2);
    r[39] = s.damage;
}

struct ShipCase {
    const char* what;
    int n;
    ShipSlot old;
    HostShip now;
    const char* line;  // "" : no change
    // Just the ship's own record. The loop adds the section's leading 2 and closing zero word.
    Bytes record;
    ShipSlot stored;
};

// A record opens with a word of ship number * 128 plus seven flag bits: 1 hull, 2 owner and
// engine, 4 beams, 8 tubes, 16 damage, 32 x, 64 y. The changed values follow in that order. In the
// first case 17 * 128 + 2 + 32 + 64 = 0x08E2, stored as E2 08, then 0x34, x and y. When the owner
// becomes 0, only the owner byte is recorded, although the slot still takes the new position.
TEST(ShipPassTest, ChangesOfOneShip) {
    // Two values share a byte, the first in the low four bits: owner 2 with engine 3 is 0x32.
    // Engine 19 is 0x13, whose low four bits are 3 again, so that case shows no change.
    const ShipSlot ship17{10, 0x32, 0x11, 0x22, 1500, 1600, 5};
    const ShipCase cases[] = {
        {"changed hands and moved",
         17,
         ship17,
         {4, 1510, 1620, 3, 10, 1, 1, 2, 2, 5},
         "Ship 17 : owner/engines x y\r\n",
         {0xE2, 0x08, 0x34, 0xE6, 0x05, 0x54, 0x06},
         {10, 0x34, 0x11, 0x22, 1510, 1620, 5}},
        {"gone while it moved",
         17,
         ship17,
         {0, 1510, 1620, 3, 10, 1, 1, 2, 2, 5},
         "Ship 17 : owner/engines \r\n",
         {0x82, 0x08, 0x30},
         {10, 0x30, 0x11, 0x22, 1510, 1620, 5}},
        {"engine changed above its low four bits only",
         17,
         ship17,
         {2, 1500, 1600, 19, 10, 1, 1, 2, 2, 5},
         "",
         {},
         ship17},
        {"packing keeps the low four bits of each value",
         17,
         ship17,
         {0x12, 1500, 1600, 3, 10, 0x13, 2, 2, 2, 5},
         "Ship 17 : beams \r\n",
         {0x84, 0x08, 0x23},
         {10, 0x32, 0x23, 0x22, 1500, 1600, 5}},
        {"ship 500, every field",
         500,
         ShipSlot{},
         {7, 0x0102, 0x0304, 9, 88, 5, 6, 7, 8, 45},
         "Ship 500 : hull owner/engines beams Tubes dmg% x y\r\n",
         {0x7F, 0xFA, 88, 0x97, 0x65, 0x87, 45, 0x02, 0x01, 0x04, 0x03},
         {88, 0x97, 0x65, 0x87, 0x0102, 0x0304, 45}},
        {"y alone has no blank after its label",
         3,
         ShipSlot{1, 0x11, 0, 0, 5, 6, 0},
         {1, 5, 7, 1, 1, 0, 0, 0, 0, 0},
         "Ship 3 : y\r\n",
         {0xC0, 0x01, 0x07, 0x00},
         {1, 0x11, 0, 0, 5, 7, 0}},
        {"damage and hull",
         3,
         ShipSlot{1, 0x11, 0, 0, 5, 6, 0},
         {1, 5, 6, 1, 2, 0, 0, 0, 0, 9},
         "Ship 3 : hull dmg% \r\n",
         {0x91, 0x01, 2, 9},
         {2, 0x11, 0, 0, 5, 6, 9}},
    };
    for (const ShipCase& c : cases) {
        SCOPED_TRACE(c.what);
        static std::uint8_t file[HOST_SHIP_SIZE];
        std::memset(file, 0, sizeof file);
        static std::uint8_t slots[4500];
        std::memset(slots, 0, sizeof slots);
        // Slots are 9 bytes each, so ship 17 starts at byte 144 and 500 ships fill the 4500 bytes.
        StoreShipSlot(slots + (c.n - 1) * 9, c.old);
        PutShip(file, c.n, c.now);
        static TurnBuffer turn;
        turn.length = 0;
        RunResult r = RunCapturingExit([&] { ShipPass(RecorderOptions{}, file, slots, turn); });

        // An empty line stands for "no change", and the saving line, the record bytes and the turn
        // length all follow from it.
        bool changed = *c.line != '\0';
        EXPECT_EQ(r.output, std::string("Updating Ship ownership and data:\r\n") + c.line +
                                (changed ? "Saving 1 ship changes...\r\n" : ""));
        Bytes want;
        if (changed) {
            want.push_back(2);
            want.insert(want.end(), c.record.begin(), c.record.end());
            want.insert(want.end(), {0, 0});
        }
        EXPECT_EQ(TurnBytes(turn), want);
        // Checked even where nothing was recorded, so a slot altered without a record would show
        // up here.
        EXPECT_EQ(LoadShipSlot(slots + (c.n - 1) * 9), c.stored);
    }
}

// The pass runs when the first option is 'a' or the second is 's'. Case counts: 'A' and 'S' leave
// it off. The default options used in the other ship test also let it run.
TEST(ShipPassTest, OffUnlessTheOptionsRecordShips) {
    struct Case {
        RecorderOptions options;
        bool runs;
    };
    const Case cases[] = {
        {{'a', 0, 0, {}}, true},    {{'p', 's', 0, {}}, true},  {{'x', 's', 'm', {}}, true},
        {{'p', 0, 'm', {}}, false}, {{'p', 'S', 0, {}}, false}, {{'A', 0, 0, {}}, false},
    };
    for (const Case& c : cases) {
        static std::uint8_t file[HOST_SHIP_SIZE];
        std::memset(file, 0, sizeof file);
        // A ship that differs from its empty slot, so a pass that runs cannot help leaving output,
        // a record and a changed slot.
        PutShip(file, 1, HostShip{1, 5, 5, 1, 1, 0, 0, 0, 0, 0});
        static std::uint8_t slots[4500];
        std::memset(slots, 0, sizeof slots);
        static TurnBuffer turn;
        turn.length = 0;
        RunResult r = RunCapturingExit([&] { ShipPass(c.options, file, slots, turn); });
        // A pass that is off must not even print its heading, and must leave both turn and slots
        // alone.
        EXPECT_EQ(r.output.empty(), !c.runs);
        EXPECT_EQ(turn.length == 0, !c.runs);
        EXPECT_EQ(slots[0] == 0, !c.runs);
    }
}

// ---- minefields ----

struct HostMinefield {
    std::uint16_t x = 0, y = 0, owner = 0;
    // The slot keeps no units, only a radius, the whole square root of this number: 100 gives 10,
    // and 120 gives 10 too.
    std::int32_t units = 0;
    std::uint16_t kind = 0;
};

struct MinefieldCase {
    const char* what;
    MinefieldSlot old;
    HostMinefield now;
    const char* line;
    // Without the section's leading 3 and closing zero word, which the loop adds.
    Bytes record;
    MinefieldSlot stored;
};

// A change of position, owner or web writes the full record: number, x, y, radius and owner byte.
// A change of radius alone writes just the number with its top bit set and the new radius, so 7
// becomes 0x8007, stored as 07 80. When both kinds of change meet, only the full record is
// written. A web adds 0x10 to the owner byte, making owner 3 into 0x13.
TEST(MinefieldPassTest, ChangesOfOneMinefield) {
    const MinefieldSlot field7{1000, 2000, 10, 3};
    const MinefieldCase cases[] = {
        {"laid",
         {},
         {1000, 2000, 3, 100, 0},
         "New Minefield: ID 7\r\n",
         {0x07, 0x00, 0xE8, 0x03, 0xD0, 0x07, 10, 0, 3},
         field7},
        {"laid as a web",
         {},
         {1000, 2000, 3, 100, 1},
         "New Web Minefield: ID 7\r\n",
         {0x07, 0x00, 0xE8, 0x03, 0xD0, 0x07, 10, 0, 0x13},
         {1000, 2000, 10, 0x13}},
        {"swept away", field7, {}, "New Minefield: ID 7\r\n", {0x07, 0x00, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"units changed, radius not", field7, {1000, 2000, 3, 120, 0}, "", {}, field7},
        {"shrunk",
         field7,
         {1000, 2000, 3, 81, 0},
         "Minefield ID 7 changed size\r\n",
         {0x07, 0x80, 9, 0},
         {1000, 2000, 9, 3}},
        {"moved and grown: one record",
         field7,
         {1001, 2000, 3, 400, 0},
         "New Minefield: ID 7\r\n",
         {0x07, 0x00, 0xE9, 0x03, 0xD0, 0x07, 20, 0, 3},
         {1001, 2000, 20, 3}},
        {"new owner",
         field7,
         {1000, 2000, 4, 100, 0},
         "New Minefield: ID 7\r\n",
         {0x07, 0x00, 0xE8, 0x03, 0xD0, 0x07, 10, 0, 4},
         {1000, 2000, 10, 4}},
        {"a radius alone from nothing",
         {},
         {0, 0, 0, 25, 0},
         "Minefield ID 7 changed size\r\n",
         {0x07, 0x80, 5, 0},
         {0, 0, 5, 0}},
        {"negative units",
         field7,
         {1000, 2000, 3, -100, 0},
         "Minefield ID 7 changed size\r\n",
         {0x07, 0x80, 0, 0},
         {1000, 2000, 0, 3}},
    };
    for (const MinefieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t file[HOST_MINES_SIZE] = {};
        // Minefield 7 is at index 6: its 12-byte file record starts at 72, and its 7-byte slot
        // below starts at 42.
        std::uint8_t* rec = file + 6 * 12;
        Put(rec, c.now.x);
        Put(rec + 2, c.now.y);
        Put(rec + 4, c.now.owner);
        // Made unsigned first so that the shifts are well defined for negative counts too: -100 is
        // 0xFFFFFF9C and goes into the file as 9C FF FF FF. The pass must turn it into radius 0.
        std::uint32_t units = static_cast<std::uint32_t>(c.now.units);
        for (int i = 0; i < 4; ++i) rec[6 + i] = static_cast<std::uint8_t>(units >> (8 * i));
        Put(rec + 10, c.now.kind);
        std::uint8_t slots[3500] = {};
        StoreMinefieldSlot(slots + 6 * 7, c.old);
        static TurnBuffer turn;
        turn.length = 0;
        RunResult r = RunCapturingExit([&] { MinefieldPass(RecorderOptions{}, file, slots, turn); });

        bool changed = *c.line != '\0';
        EXPECT_EQ(r.output, std::string("Updating Minefield data:\r\n") + c.line +
                                (changed ? "Saving 1 MineField changes...\r\n" : ""));
        Bytes want;
        if (changed) {
            want.push_back(3);
            want.insert(want.end(), c.record.begin(), c.record.end());
            want.insert(want.end(), {0, 0});
        }
        EXPECT_EQ(TurnBytes(turn), want);
        EXPECT_EQ(LoadMinefieldSlot(slots + 6 * 7), c.stored);
    }
}

// Neither option set has 'a' first or a lower-case 'm' third; the 's' for ships does not switch
// minefields on.
TEST(MinefieldPassTest, OffUnlessTheOptionsRecordMinefields) {
    std::uint8_t file[HOST_MINES_SIZE] = {};
    // Gives minefield 1 an x of 5, a change the pass would record if it ran.
    Put(file, 5);
    for (RecorderOptions options : {RecorderOptions{'p', 's', 0, {}}, RecorderOptions{'p', 0, 'M', {}}}) {
        std::uint8_t slots[3500] = {};
        static TurnBuffer turn;
        turn.length = 0;
        RunResult r = RunCapturingExit([&] { MinefieldPass(options, file, slots, turn); });
        EXPECT_EQ(r.output, "");
        EXPECT_EQ(turn.length, 0u);
        EXPECT_EQ(slots[0], 0);
    }
}

// Roots are rounded down, and zero or negative counts give 0. The pairs sit on both sides of a
// step: 1073741823 is one below 32768 squared, so its root is 32767. The largest root, 46340,
// still fits the unsigned 16-bit result but not a signed one.
TEST(IntegerSqrtTest, WholeRootsOverTheWholeRange) {
    struct Case {
        std::int32_t count;
        std::uint16_t root;
    };
    const Case cases[] = {
        {0, 0},
        {-1, 0},
        {INT_MIN, 0},
        {1, 1},
        {3, 1},
        {4, 2},
        {99, 9},
        {100, 10},
        {120, 10},
        {65535, 255},
        {1073741823, 32767},
        {1073741824, 32768},
        {2147395600, 46340},
        {2147483647, 46340},
    };
    for (const Case& c : cases) EXPECT_EQ(IntegerSqrt(c.count), c.root) << c.count;
}

}  // namespace
