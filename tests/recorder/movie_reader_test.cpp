// The movie reader on hand-made movies: turns counted by their end bytes,
// records applied in mask order, unknown sections skipped, a turn without
// its end byte read with the next, and damage found where the file ends.
#include <gtest/gtest.h>

#include <string>

#include "movie_reader.h"

namespace {

// Builds movies in memory, a mostly zero prologue followed by hand-written turn bytes, and checks
// what the reader makes of them. A reader has to be started on the bytes before turns are read,
// and is then read until it returns something other than a turn. The static readers are used again
// from case to case, so starting one must also clear its counts.
std::string Prologue() {
    std::string p(MOVIE_PROLOGUE_SIZE, '\0');
    p.replace(0, 7, "ZAT 2.1");
    p[10] = 0x34;  // planet 1 at x 0x1234
    p[11] = 0x12;
    p[RACE_NAME_ARRAY_OFFSET + RACE_LABELS_OFFSET] = 'A';
    return p;
}

// Takes ints so that bytes above 0x7F can be written plainly; the cast keeps the low eight bits.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

struct Outcome {
    int turns;
    bool damaged;
    bool pending;
};

Outcome ReadAll(const std::string& bytes, MovieReader& reader) {
    EXPECT_TRUE(StartMovieReader(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    MovieReadResult result;
    while ((result = ReadMovieTurn(reader)) == MOVIE_TURN_READ) {}
    // Damage and a pending turn are separate: a movie may end cleanly after a closed section and
    // still lack the turn's end byte.
    return {reader.turns, result == MOVIE_DAMAGED, reader.turnPending};
}

TEST(MovieReaderTest, TurnsAndTheirEnds) {
    struct Case {
        const char* what;
        std::string turns;
        Outcome outcome;
    };
    // A 0 where a section type could stand ends a turn. In 0, 1, 3, 0, 0, 0 the first byte ends
    // turn 1, then section 1 holds the word 3 and is closed by a zero word, which leaves it
    // pending but undamaged. Without that last byte the closing word is cut and the movie counts
    // as damaged.
    const Case cases[] = {
        {"no turn", "", {0, false, false}},
        {"three empty turns", B({0, 0, 0}), {3, false, false}},
        {"unknown section types are skipped", B({7, 0xFF, 0}), {1, false, false}},
        {"a turn without its end byte goes with the next",
         B({2, 0x82, 0x02, 0x01, 0, 0, 1, 3, 0, 0, 0, 0}),
         {1, false, false}},
        {"sections after the last end byte", B({0, 1, 3, 0, 0, 0}), {1, false, true}},
        {"cut off inside a record", B({0, 2, 0x81, 0x01}), {1, true, true}},
        {"cut off before the closing word", B({0, 1, 3, 0}), {1, true, true}},
        {"object 0", B({3, 0x00, 0x80, 5, 0, 0, 0, 0}), {0, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static MovieReader reader;
        Outcome o = ReadAll(Prologue() + c.turns, reader);
        EXPECT_EQ(o.turns, c.outcome.turns);
        EXPECT_EQ(o.damaged, c.outcome.damaged);
        EXPECT_EQ(o.pending, c.outcome.pending);
    }
}

TEST(MovieReaderTest, RecordsFillTheSlots) {
    static MovieReader reader;
    // Words are stored low byte first. Planet word 0x0A03 holds number 3 in its low nine bits and
    // 5 above them; ship word 0xFA7F holds the mask 0x7F in its low seven bits and 500 above.
    std::string turn = B({1, 0x03, 0x0A, 0xF4, 0x41, 0, 0,  // planet 3: 5; planet 500: 32
                          2, 0x7F, 0xFA, 1,    2,    3, 4, 5, 0x06, 0x07, 0x08, 0x09, 0, 0,  // ship 500, all fields
                          3, 0x07, 0x00, 1,    0,    2, 0, 3, 0,    0x14, 0x07, 0x80, 9, 0, 0, 0,  // minefield 7 twice
                          0});
    Outcome o = ReadAll(Prologue() + turn, reader);
    EXPECT_EQ(o.turns, 1);
    EXPECT_FALSE(o.damaged);
    const MovieTables& t = reader.tables;
    EXPECT_EQ(t.header[0], 'Z');
    EXPECT_EQ(t.mapX[1], 0x1234);
    EXPECT_EQ(t.raceNames[RACE_LABELS_OFFSET], 'A');
    EXPECT_EQ(t.planets[3].state, 5);
    EXPECT_EQ(t.planets[500].state, 32);
    // The single byte 5 comes before the two words in the movie but last in the slot.
    EXPECT_EQ(t.ships[500], (ShipSlot{1, 2, 3, 4, 0x0706, 0x0908, 5}));
    // The first record has no mask bits and gives all the fields; the second, 0x8007, replaces
    // only the 3 with 9.
    EXPECT_EQ(t.minefields[7], (MinefieldSlot{1, 2, 9, 0x14}));
    EXPECT_EQ(reader.planetRecords, 2);
    EXPECT_EQ(reader.shipRecords, 1);
    // Counts records, not slots: both belong to minefield 7.
    EXPECT_EQ(reader.minefieldRecords, 2);
    EXPECT_EQ(reader.turnBytes, turn.size());
}

TEST(MovieReaderTest, AFileShorterThanThePrologueIsNoMovie) {
    static MovieReader reader;
    std::string bytes = Prologue();
    // One byte short of the prologue is enough to be refused.
    bytes.pop_back();
    EXPECT_FALSE(StartMovieReader(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace
