/*
 * Runs the recorder inside the test process and turns what it leaves on disk into tables that can
 * be compared. A test writes host files, from plain bytes or from a sample turn, calls RunZat, and
 * then reads the movie with ReadMovie or the state file with StateTables. SameSlots and SameAsGame
 * compare the result through one shared template, so both treat empty ship slots alike. File times
 * matter as much as contents here, because the recorder tells a new turn from a repeated one by
 * them.
 */
#include "recorder_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "recorder_options.h"
#include "recorder_run.h"

namespace fs = std::filesystem;

const std::string BANNER = "Zat Reel file manager revision ID: ZAT 2.1\r\n\r\n";

const std::string USAGE =
    "\r\n"
    "Usage:  ZAT [/W<path> ][/All /Mines /Planets /Ships ][/? or /Help ][<name>]\r\n\n"
    "ie.\r\n"
    "C:\\>ZAT /Wc:\\planets\\game1\\ /P /Mines movie1 \r\n\n"
    "Would make a movie called \"Movie1.ZAT\" based on the files in c:\\Planets\\game1\\\r\n"
    "storing only the Planet and Minefield changes.\r\n";

RunResult RunZat(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"zat"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Holds pointers into the strings of words, so words must be complete before this loop and
    // must not change until the run is over.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The closing null that argv has by convention; the count passed on is that of words and
    // leaves it out.
    argv.push_back(nullptr);
    return RunCapturingExit([&] { RunRecorder(static_cast<int>(words.size()), argv.data()); });
}

// Low byte first, as in the host files: 0x1234 at offset 4 puts 34 at 4 and 12 at 5. The string is
// not extended, so both offsets must already lie inside it.
void PutWordAt(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

namespace {

// Sets when each file in folder was written (the host files, whatever
// their spelling; a movie there does not mind).
void SetHostFilesTime(const fs::path& folder, const timespec& writtenAt) {
    // Access time and modification time, in the order utimensat expects.
    const timespec times[2] = {writtenAt, writtenAt};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // A failed ASSERT leaves only this function, not its caller, and needs a void return type.
        ASSERT_EQ(utimensat(AT_FDCWD, entry.path().c_str(), times, 0), 0) << entry.path();
    }
}

}  // namespace

void RewriteHostFiles(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        // Counts on from each file's own time instead of taking the clock, so calls in quick
        // succession still give a different time every time.
        fs::last_write_time(entry.path(), entry.last_write_time() + std::chrono::seconds(1));
    }
}

// The spellings mix upper and lower case, and tests that remove or resize a file must use the same
// ones on a case-sensitive file system.
void WriteHostFiles(const fs::path& folder, const HostFileBytes& files) {
    fs::create_directories(folder);
    WriteWholeFile(folder / "XYPLAN.HST", files.xyplan);
    WriteWholeFile(folder / "Race.nm", files.raceNames);
    WriteWholeFile(folder / "Ship.hst", files.ships);
    WriteWholeFile(folder / "BDATA.HST", files.bases);
    WriteWholeFile(folder / "Mines.hst", files.mines);
}

void WriteGameTurn(const fs::path& folder, std::uint32_t seed, int turn) {
    static SampleGame game;
    SampleGameAtTurn(game, seed, turn);
    ASSERT_TRUE(WriteSampleHostFiles(game, folder.string()));
    // Derived from seed and turn alone, so writing a turn again restores the same times. Seed 1,
    // turn 1 gives 1000100600, and each further turn is 600 seconds later.
    SetHostFilesTime(folder, timespec{static_cast<time_t>(1000000000 + seed * 100000 + turn * 600), 0});
}

ReadBack ReadMovie(const fs::path& movie) {
    std::string bytes = ReadWholeFile(movie);
    static MovieReader reader;
    ReadBack back;
    // A movie that cannot be started gives the default result: not whole, with no turns.
    if (!StartMovieReader(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) return back;
    MovieReadResult result;
    while ((result = ReadMovieTurn(reader)) == MOVIE_TURN_READ) back.turnSizes.push_back(reader.turnBytes);
    // The loop stops at the end as well as at damage, so the last result decides. The turns and
    // tables read up to that point are returned either way.
    back.whole = result == MOVIE_ENDED && !reader.turnPending;
    back.turns = reader.turns;
    back.tables = reader.tables;
    return back;
}

MovieTables StateTables(const std::string& stateBytes) {
    MovieTables t;
    std::string bytes = stateBytes;
    // Cuts off the seal that follows the slots, and fills a short file with zeros so that the
    // reads below stay in bounds.
    bytes.resize(STATE_FILE_SIZE, '\0');
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The tables are indexed by object number from 1, while the file's arrays start at 0, hence n
    // - 1 in each offset.
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        t.planets[n].state = p[STATE_PLANETS_OFFSET + n - 1];
        t.ships[n] = LoadShipSlot(p + STATE_SHIPS_OFFSET + (n - 1) * SHIP_SLOT_SIZE);
        t.minefields[n] = LoadMinefieldSlot(p + STATE_MINEFIELDS_OFFSET + (n - 1) * MINEFIELD_SLOT_SIZE);
    }
    return t;
}

namespace {
std::string Describe(const ShipSlot& s) {
    std::ostringstream out;
    // The int conversions matter: a stream would print the one-byte members as characters.
    out << "{hull " << int(s.hull) << " ownerEngines " << int(s.ownerEngines) << " beams " << int(s.beams) << " tubes "
        << int(s.tubes) << " x " << s.x << " y " << s.y << " damage " << int(s.damage) << "}";
    return out.str();
}
std::string Describe(const MinefieldSlot& m) {
    std::ostringstream out;
    out << "{x " << m.x << " y " << m.y << " radius " << m.radius << " ownerWeb " << int(m.ownerWeb) << "}";
    return out.str();
}

// Takes any type with planets, ships and minefields that can be indexed from 1, whether arrays or
// pointers, and stops at the first difference.
template <typename Slots>
::testing::AssertionResult Compare(const Slots& got, const Slots& want) {
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        if (got.planets[n].state != want.planets[n].state) {
            return ::testing::AssertionFailure() << "planet " << n << ": " << int(got.planets[n].state)
                                                 << " instead of " << int(want.planets[n].state);
        }
        // A slot without a ship carries nothing but its owner byte in a movie.
        bool noShip = (want.ships[n].ownerEngines & 0x0F) == 0;
        bool sameShip =
            noShip ? got.ships[n].ownerEngines == want.ships[n].ownerEngines : got.ships[n] == want.ships[n];
        if (!sameShip) {
            return ::testing::AssertionFailure()
                   << "ship " << n << ": " << Describe(got.ships[n]) << " instead of " << Describe(want.ships[n]);
        }
        if (!(got.minefields[n] == want.minefields[n])) {
            return ::testing::AssertionFailure() << "minefield " << n << ": " << Describe(got.minefields[n])
                                                 << " instead of " << Describe(want.minefields[n]);
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult SameSlots(const MovieTables& got, const MovieTables& want) {
    return Compare(got, want);
}

::testing::AssertionResult SameAsGame(const MovieTables& got, const SampleRecordedState& want) {
    // Map positions and race names are checked first, here only, since SameSlots also serves state
    // files, whose tables have neither.
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        if (got.mapX[n] != want.mapX[n] || got.mapY[n] != want.mapY[n]) {
            return ::testing::AssertionFailure() << "map position of planet " << n;
        }
    }
    if (std::memcmp(got.raceNames, want.raceNames, RACE_NAME_ARRAY_SIZE) != 0) {
        return ::testing::AssertionFailure() << "race names";
    }
    // The two arguments have different types, but Compare wants one type for both; pointers to
    // their arrays give them a common shape without copying.
    struct Slots {
        const PlanetSlot* planets;
        const ShipSlot* ships;
        const MinefieldSlot* minefields;
    };
    return Compare(Slots{got.planets, got.ships, got.minefields}, Slots{want.planets, want.ships, want.minefields});
}
