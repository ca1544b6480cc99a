// The sample game: the same seed gives the same game, its host files have
// the layouts the recorder reads, and over a few dozen turns every kind of
// event that a movie has to show happens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sample_game.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// These objects are large, the host files alone over 141000 bytes, so they live in static storage
// and not on the stack. The tests share them, and each test must fill what it uses before reading
// it.
SampleGame game;
SampleGame other;
SampleHostFiles files;
SampleHostFiles otherFiles;

// Compares the raw bytes of the whole struct, so one differing byte in one of the five files is
// enough to make the games unequal.
bool SameFiles(const SampleHostFiles& a, const SampleHostFiles& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SampleGameTest, TheSameSeedGivesTheSameGame) {
    SampleGameAtTurn(game, 5, 12);
    // Reaches turn 12 by the other road: the game starts at turn 1 and is advanced 11 times. It
    // must match the game that SampleGameAtTurn gives directly.
    StartSampleGame(other, 5);
    for (int t = 2; t <= 12; ++t) AdvanceSampleGame(other);
    EXPECT_EQ(other.turn, 12);
    BuildSampleHostFiles(game, files);
    BuildSampleHostFiles(other, otherFiles);
    EXPECT_TRUE(SameFiles(files, otherFiles));

    // A different seed has to give different files; otherwise the equality above would prove
    // nothing about the seed.
    SampleGameAtTurn(other, 6, 12);
    BuildSampleHostFiles(other, otherFiles);
    EXPECT_FALSE(SameFiles(files, otherFiles));
}

TEST(SampleGameTest, HostFilesHoldTheGameWhereTheRecorderReadsIt) {
    SampleGameAtTurn(game, 2, 20);
    BuildSampleHostFiles(game, files);
    for (int r = 1; r <= SAMPLE_RACE_COUNT; ++r) {
        // The 12-byte labels start at byte 550, so race 1 is at 550 and race 11 at 670, ending at
        // 682, the size of the file. Shorter names are filled up with blanks, which the comparison
        // includes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(files.raceNames) + 550 + (r - 1) * 12, 12),
                  SampleRaceLabel(r));
    }
    EXPECT_EQ(SampleRaceLabel(1), "Aurelian    ");
    // Objects count from 1 and records in the files from 0, hence n - 1 in each offset below.
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const SamplePlanet& p = game.planets[n];
        // Records of 6 bytes without a header: planet 2 starts at byte 6, and 500 planets fill
        // 3000 bytes.
        const std::uint8_t* xy = files.xyplan + (n - 1) * 6;
        EXPECT_EQ(LoadWord(xy), p.x);
        EXPECT_EQ(LoadWord(xy + 4), p.owner);
        // A header of 2 bytes comes before records of 156 bytes, and the base flag is at byte 2 of
        // its record. For planet 1 that is byte 4 of the file.
        EXPECT_EQ(files.bases[2 + (n - 1) * 156 + 2] != 0, p.starbase);

        const SampleShip& s = game.ships[n];
        // Records of 107 bytes follow a 2-byte header, so ship 2 starts at byte 109 and 500 ships
        // end at 53502. Hull and damage are compared as single bytes, the other fields as words.
        const std::uint8_t* ship = files.ships + 2 + (n - 1) * 107;
        EXPECT_EQ(LoadWord(ship + 2), s.owner);
        EXPECT_EQ(LoadWord(ship + 13), s.x);
        EXPECT_EQ(LoadWord(ship + 15), s.y);
        EXPECT_EQ(LoadWord(ship + 17), s.engine);
        EXPECT_EQ(ship[19], s.hull);
        EXPECT_EQ(LoadWord(ship + 21), s.beamType);
        EXPECT_EQ(LoadWord(ship + 23), s.beamCount);
        EXPECT_EQ(LoadWord(ship + 27), s.torpedoType);
        EXPECT_EQ(LoadWord(ship + 31), s.tubeCount);
        EXPECT_EQ(ship[39], s.damage);

        const SampleMinefield& m = game.minefields[n];
        // Records of 12 bytes without a header. The units take four bytes, 6 to 9, which is why
        // they are read with LoadLong and the kind follows at 10.
        const std::uint8_t* mine = files.mines + (n - 1) * 12;
        EXPECT_EQ(LoadWord(mine + 2), m.y);
        EXPECT_EQ(LoadWord(mine + 4), m.owner);
        EXPECT_EQ(LoadLong(mine + 6), m.units);
        EXPECT_EQ(LoadWord(mine + 10), m.kind);
    }
}

TEST(SampleGameTest, EveryKindOfEventHappensWithinThirtyTurns) {
    enum Event {
        COLONISED,
        CAPTURED,
        ABANDONED,
        STARBASE_BUILT,
        STARBASE_DESTROYED,
        SHIP_BUILT,
        SHIP_MOVED,
        SHIP_DAMAGED,
        SHIP_CHANGED_HANDS,
        SHIP_DESTROYED,
        MINEFIELD_LAID,
        MINEFIELD_GREW,
        MINEFIELD_SHRANK,
        MINEFIELD_SWEPT,
        WEB_LAID,
        EVENT_COUNT
    };
    // Only the position ties a name to its event, so this list must keep the order of the enum.
    const char* const names[EVENT_COUNT] = {"colonised",          "captured",        "abandoned",      "starbase built",
                                            "starbase destroyed", "ship built",      "ship moved",     "ship damaged",
                                            "ship changed hands", "ship destroyed",  "minefield laid", "minefield grew",
                                            "minefield shrank",   "minefield swept", "web laid"};
    int seen[EVENT_COUNT] = {};
    StartSampleGame(game, 1);
    for (int turn = 2; turn <= 30; ++turn) {
        // The copy has to be taken before the advance: it is the previous turn that each slot is
        // compared with.
        other = game;
        AdvanceSampleGame(game);
        for (int n = 1; n <= OBJECT_COUNT; ++n) {
            const SamplePlanet& p0 = other.planets[n];
            const SamplePlanet& p1 = game.planets[n];
            // An owner of 0 means that nobody holds the slot. The comparison adds 0 or 1: a planet
            // going from 0 to 3 is colonised, from 3 to 5 captured, from 3 to 0 abandoned.
            seen[COLONISED] += p0.owner == 0 && p1.owner != 0;
            seen[CAPTURED] += p0.owner != 0 && p1.owner != 0 && p0.owner != p1.owner;
            seen[ABANDONED] += p0.owner != 0 && p1.owner == 0;
            seen[STARBASE_BUILT] += !p0.starbase && p1.starbase;
            seen[STARBASE_DESTROYED] += p0.starbase && !p1.starbase;

            const SampleShip& s0 = other.ships[n];
            const SampleShip& s1 = game.ships[n];
            seen[SHIP_BUILT] += s0.owner == 0 && s1.owner != 0;
            seen[SHIP_DESTROYED] += s0.owner != 0 && s1.owner == 0;
            // Only a ship present in both turns can move, take damage or change hands. Without
            // this condition a newly built or destroyed ship could count as moved, since its slot
            // changes as well.
            if (s0.owner != 0 && s1.owner != 0) {
                seen[SHIP_MOVED] += s0.x != s1.x || s0.y != s1.y;
                seen[SHIP_DAMAGED] += s1.damage > s0.damage;
                seen[SHIP_CHANGED_HANDS] += s0.owner != s1.owner;
            }

            const SampleMinefield& m0 = other.minefields[n];
            const SampleMinefield& m1 = game.minefields[n];
            seen[MINEFIELD_LAID] += m0.owner == 0 && m1.owner != 0;
            // A web is also counted as a minefield laid; the kind alone sets it apart.
            seen[WEB_LAID] += m0.owner == 0 && m1.owner != 0 && m1.kind != 0;
            seen[MINEFIELD_SWEPT] += m0.owner != 0 && m1.owner == 0;
            // A field that loses its owner counts as swept only, not as shrunk too.
            if (m0.owner != 0 && m1.owner != 0) {
                seen[MINEFIELD_GREW] += m1.units > m0.units;
                seen[MINEFIELD_SHRANK] += m1.units < m0.units;
            }
        }
    }
    for (int e = 0; e < EVENT_COUNT; ++e) EXPECT_GT(seen[e], 0) << names[e];
    // Counts the races that still hold a planet after turn 30; none may have lost its last one.
    int races = 0;
    for (int r = 1; r <= SAMPLE_RACE_COUNT; ++r) {
        bool holdsPlanet = false;
        for (int n = 1; n <= OBJECT_COUNT; ++n) holdsPlanet = holdsPlanet || game.planets[n].owner == r;
        races += holdsPlanet;
    }
    EXPECT_EQ(races, SAMPLE_RACE_COUNT);
}

TEST(SampleGameTest, TheLargestTurnChangesEverySlotBetweenItsPhases) {
    // Static to keep the two states off the stack.
    static SampleRecordedState phase0;
    static SampleRecordedState phase1;
    LargestTurnGame(game, 0);
    ExpectedRecordedState(game, phase0);
    LargestTurnGame(game, 1);
    ExpectedRecordedState(game, phase1);
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        // Takes each phase once as s with the other as o, so that the checks against zero cover
        // both phases.
        for (const SampleRecordedState* s : {&phase0, &phase1}) {
            const SampleRecordedState& o = s == &phase0 ? phase1 : phase0;
            EXPECT_NE(s->planets[n].state, o.planets[n].state);
            EXPECT_NE(s->planets[n].state, 0);
            const ShipSlot& a = s->ships[n];
            const ShipSlot& b = o.ships[n];
            // Every field differs from the other phase and from zero, and a ship is there.
            for (auto [x, y] : {std::pair<int, int>{a.hull, b.hull},
                                {a.ownerEngines, b.ownerEngines},
                                {a.beams, b.beams},
                                {a.tubes, b.tubes},
                                {a.damage, b.damage},
                                {a.x, b.x},
                                {a.y, b.y}}) {
                EXPECT_NE(x, y) << "ship " << n;
                EXPECT_NE(x, 0) << "ship " << n;
            }
            // The check of the whole byte is not enough: 0x30 is not zero, yet its low four bits,
            // which hold the owner, are.
            EXPECT_NE(a.ownerEngines & 0x0F, 0);
            EXPECT_NE(s->minefields[n].x, o.minefields[n].x);
            EXPECT_NE(s->minefields[n].x, 0);
        }
    }
}

TEST(SampleGameTest, TheProgramWritesTheFiveHostFiles) {
    // The program gets relative folder names, so the scratch folder must be in place before it
    // runs.
    ScratchFolder scratch;
    std::string program = ZAT_SAMPLEGAME_PROGRAM;
    // The single quotes keep a program path with blanks in one piece for the shell. Later checks
    // are pointless without the files, hence ASSERT.
    ASSERT_EQ(std::system(("'" + program + "' --seed 3 --turn 4 host").c_str()), 0);
    SampleGameAtTurn(game, 3, 4);
    BuildSampleHostFiles(game, files);
    // The explicit length is needed because the data contains zero bytes, at which a plain C
    // string would end. Comparing whole strings also checks the size of the file on disk.
    EXPECT_EQ(ReadWholeFile("host/XYPLAN.HST"), std::string(reinterpret_cast<char*>(files.xyplan), 3000));
    EXPECT_EQ(ReadWholeFile("host/Race.nm"), std::string(reinterpret_cast<char*>(files.raceNames), 682));
    EXPECT_EQ(ReadWholeFile("host/Ship.hst"), std::string(reinterpret_cast<char*>(files.ships), 53502));
    EXPECT_EQ(ReadWholeFile("host/BDATA.HST"), std::string(reinterpret_cast<char*>(files.bases), 78002));
    EXPECT_EQ(ReadWholeFile("host/Mines.hst"), std::string(reinterpret_cast<char*>(files.mines), 6000));
    EXPECT_EQ(std::system(("'" + program + "' --largest 1 big").c_str()), 0);
    // Records have a fixed size, so even the largest turn gives a ship file of the usual length.
    EXPECT_EQ(fs::file_size("big/Ship.hst"), 53502u);
    // Turns count from 1, so turn 0 must be refused before the output folder is created.
    EXPECT_NE(std::system(("'" + program + "' --turn 0 bad 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(fs::exists("bad"));
}

}  // namespace
