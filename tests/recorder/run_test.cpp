// Whole recorder runs: the first run of a movie, later runs, files that are
// missing or short (nothing changed afterwards), longer files, every
// spelling of every name, and kinds switched off and on again.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "dos_file.h"
#include "recorder_fixture.h"
#include "recorder_options.h"
#include "state_seal.h"

namespace fs = std::filesystem;

namespace {

// One object of each kind: planet 1 owned by race 2 with a starbase at
// (1000, 2000), ship 3 of race 4, web minefield 5 of race 6.
HostFileBytes OneOfEach() {
    // The offsets are those of the host files: XYPLAN holds 6 bytes a planet (x, y, owner), so
    // planet 1 starts at 0. The numbers set here come back in the expected movie and state bytes
    // of the first test, so a change here must be carried there.
    HostFileBytes f;
    PutWordAt(f.xyplan, 0, 1000);
    PutWordAt(f.xyplan, 2, 2000);
    PutWordAt(f.xyplan, 4, 2);
    f.bases[2 + 2] = 2;
    // Ship records are 107 bytes long after a 2-byte head, so ship 3 starts at 2 + 2 * 107 = 216.
    // Its owner is at +2, x at +13, engines at +17 and hull at +19.
    std::size_t ship = 2 + 2 * 107;
    PutWordAt(f.ships, ship + 2, 4);
    PutWordAt(f.ships, ship + 13, 1100);
    PutWordAt(f.ships, ship + 17, 5);
    f.ships[ship + 19] = 15;
    // Minefield records are 12 bytes long with no head before them, so minefield 5 starts at 4 *
    // 12 = 48.
    std::size_t mine = 4 * 12;
    PutWordAt(f.mines, mine, 1200);
    PutWordAt(f.mines, mine + 2, 1300);
    PutWordAt(f.mines, mine + 4, 6);
    // The host file holds the square of the radius: 144 here becomes 12 in the movie. The word at
    // +10 marks the web, and together with race 6 gives the byte 0x16.
    f.mines[mine + 6] = static_cast<char>(144);
    PutWordAt(f.mines, mine + 10, 1);
    return f;
}

// The sizes printed here fix the offsets used below. The movie's prologue is 10 + 2000 + 682 =
// 2692 bytes; in the state file the planets start at 10, the ships at 10 + 500 = 510 and the
// minefields at 510 + 4500 = 5010.
const std::string FIRST_RUN_OUTPUT = BANNER +
                                     "Creating ZAT Movie control files\r\n"
                                     "Creating Zatreel.ZAT:\r\n"
                                     "1: Revision Header  = 10   Bytes\r\n"
                                     "2: Map co-ordinates = 2000 Bytes\r\n"
                                     "3: Race Name Array  = 682  Bytes\r\n"
                                     "Done.\r\n"
                                     "Creating Zatreel.TMP:\r\n"
                                     "1: Options Block    = 10   Bytes\r\n"
                                     "2: Planet Array     = 500  Bytes\r\n"
                                     "3: Ship       Array = 4500 Bytes\r\n"
                                     "4: Mine       Array = 3500 Bytes\r\n"
                                     "Done creating movie files.  Storing the starting state:\r\n"
                                     "Updating Planet and Starbase data:\r\n"
                                     "Starbase 1 colonized by 2!\r\n"
                                     "Saving 1 planet changes...\r\n"
                                     "Updating Ship ownership and data:\r\n"
                                     "Ship 3 : hull owner/engines x \r\n"
                                     "Saving 1 ship changes...\r\n"
                                     "Updating Minefield data:\r\n"
                                     "New Web Minefield: ID 5\r\n"
                                     "Saving 1 MineField changes...\r\n";

// Takes ints so that zero bytes and values above 127 can be listed as they are; a plain string
// literal would end at its first zero.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderRunsTest : public RecorderTest {};

TEST_F(RecorderRunsTest, FirstRunCreatesTheMovieAndRecordsTheStartingState) {
    WriteHostFiles(".", OneOfEach());
    RunResult r = RunZat({});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, FIRST_RUN_OUTPUT);

    std::string movie = ReadWholeFile("Zatreel.ZAT");
    // The length 10 keeps the zeros of the literal in the string. Planet 1 follows as 0x03E8 =
    // 1000 and 0x07D0 = 2000, low byte first, and 1996 zeros stand for the other 499 planets at 4
    // bytes each.
    std::string prologue = std::string("ZAT 2.1\0\0\0", 10) + Bytes({0xE8, 0x03, 0xD0, 0x07}) +
                           std::string(1996, '\0') + std::string(682, 'r');
    // A block starts with its kind (1, 2 or 3) and ends with a zero word, and a last zero byte
    // ends the turn. The planet's word is 0x4401 = 34 * 512 + 1: state 34 above the number 1.
    // State 34 is 0x22, owner 2 in both nibbles. The ship's 0x54 is engines 5 over owner 4, and
    // 0x044C is its x, 1100.
    std::string turn = Bytes({1, 0x01, 0x44, 0,    0,                        // planet 1, state 34
                              2, 0xA3, 0x01, 15,   0x54, 0x4C, 0x04, 0,  0,  // ship 3: hull, owner/engines, x
                              3, 0x05, 0x00, 0xB0, 0x04, 0x14, 0x05, 12, 0, 0x16, 0, 0,  // minefield 5
                              0});
    EXPECT_EQ(movie, prologue + turn);

    std::string state = ReadWholeFile("Zatreel.TMP");
    ASSERT_EQ(state.size(), STATE_FILE_SIZE + SEAL_SIZE);
    EXPECT_EQ(state.substr(0, 10), std::string("a\0\0\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(state[10], 34);
    // Slots count from zero: ship 3 is the slot at index 2 of 9 bytes each, and minefield 5 below
    // is the one at index 4 of 7 bytes each.
    EXPECT_EQ(state.substr(510 + 2 * 9, 9), Bytes({15, 0x54, 0, 0, 0x4C, 0x04, 0, 0, 0}));
    EXPECT_EQ(state.substr(5010 + 4 * 7, 7), Bytes({0xB0, 0x04, 0x14, 0x05, 12, 0, 0x16}));
    // An empty folder would let the loop below pass without checking a single name, so the folder
    // must hold something first.
    EXPECT_EQ(fs::directory_iterator(".") == fs::directory_iterator(), false);
    for (const auto& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        // The run builds its new files under names with a ~ and renames them when they are
        // complete, so a ~ still there means a step was not finished.
        EXPECT_TRUE(name.find('~') == std::string::npos) << name << " left behind";
    }
}

TEST_F(RecorderRunsTest, ARunWithoutChangesAppendsOneZeroByteAndKeepsTheStateArrays) {
    WriteHostFiles(".", OneOfEach());
    ASSERT_EQ(RunZat({}).exitCode, 0);
    std::string movie = ReadWholeFile("Zatreel.ZAT");
    // The seal is cut off before the comparison because it changes with the movie's length, while
    // the arrays must not.
    std::string arrays = ReadWholeFile("Zatreel.TMP").substr(0, STATE_FILE_SIZE);
    for (int run = 1; run <= 2; ++run) {
        // Gives the files new times. On untouched files the run would report the turn as recorded
        // already and append nothing.
        RewriteHostFiles(".");
        RunResult r = RunZat({});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, BANNER +
                                "Updating Planet and Starbase data:\r\n"
                                "Updating Ship ownership and data:\r\n"
                                "Updating Minefield data:\r\n");
        // A turn without changes has no blocks, so just the zero byte that ends a turn is left of
        // it.
        movie.push_back('\0');
        EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie);
        // Only the seal after the arrays follows the movie's new length.
        std::string state = ReadWholeFile("Zatreel.TMP");
        EXPECT_EQ(state.size(), STATE_FILE_SIZE + SEAL_SIZE);
        EXPECT_EQ(state.substr(0, STATE_FILE_SIZE), arrays);
    }
}

TEST_F(RecorderRunsTest, ARunOnTheVeryFilesTheLastRunRecordedKeepsItsTurn) {
    // The host's batch runs zat again on the files of a turn it recorded
    // (it saw the run killed after the turn was complete): nothing is
    // appended, and both files stay as they are. New options, or the files
    // written anew, make it a turn of its own again.
    WriteHostFiles(".", OneOfEach());
    ASSERT_EQ(RunZat({}).exitCode, 0);
    ASSERT_EQ(RunZat({}).exitCode, 0);
    // Both files are read after the second run, so the checks below hold the third run against the
    // bytes it found.
    const std::string movie = ReadWholeFile("Zatreel.ZAT");
    const std::string state = ReadWholeFile("Zatreel.TMP");
    RunResult again = RunZat({});
    EXPECT_EQ(again.exitCode, 0);
    // The three kinds are still gone through and announced before the run says that the turn is
    // recorded already, so the notice comes last.
    EXPECT_EQ(again.output, BANNER +
                                "Updating Planet and Starbase data:\r\n"
                                "Updating Ship ownership and data:\r\n"
                                "Updating Minefield data:\r\n"
                                "This turn is recorded already: the host files are the ones the last run recorded. "
                                "Nothing was changed.\r\n");
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie);
    EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), state);

    // The host files are still the same here; the option alone makes this a turn, and as nothing
    // in them changed it adds one zero byte.
    ASSERT_EQ(RunZat({"/P"}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie + '\0');
    RewriteHostFiles(".");
    ASSERT_EQ(RunZat({}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie + '\0' + '\0');
}

// ---- files missing or short: the message, and both files as they were ----

struct FileSetup {
    // Names the row in a failure's trace; it has no effect on the run.
    const char* what;
    bool movieFirst;      // record one turn before the faulty run
    const char* remove;   // a file to remove before the run ("" none)
    const char* shorten;  // a file to cut short by one byte (a state file: to one byte short of its arrays)
    // Given after /Wgame1, which each row's faulty run gets.
    std::vector<std::string> arguments;
    std::string message;  // what follows the banner and the argument lines
    int exitCode;
};

TEST_F(RecorderRunsTest, MissingAndShortFilesStopTheRunWithNothingChanged) {
    const std::string missingMines =
        "\r\nMissing file: game1\\Mines.hst\r\nPlease refer to the the docs for more information.\r\n";
    // A missing file ends with code 99 and a short one with 100, the number of its runtime error.
    // The messages are compared byte for byte, including the spelling of the name: a new movie's
    // run reports XYPLAN.HST, a later run XYPLAN.hst.
    const FileSetup cases[] = {
        {"Race.nm missing for a new movie",
         false,
         "game1/Race.nm",
         "",
         {},
         "\r\nMissing file: game1\\Race.nm\r\nPlease refer to the the docs for more information.\r\n",
         99},
        {"state file missing",
         true,
         "Zatreel.TMP",
         "",
         {},
         "Temporary file: Zatreel.tmp is missing!  Please find it!\r\n",
         99},
        {"Mines.hst missing for a new movie", false, "game1/Mines.hst", "", {}, missingMines, 99},
        {"Mines.hst missing", true, "game1/Mines.hst", "", {}, missingMines, 99},
        {"Mines.hst missing, minefields switched on", true, "game1/Mines.hst", "", {"/M"}, missingMines, 99},
        {"XYPLAN.HST short, new movie",
         false,
         "",
         "game1/XYPLAN.HST",
         {},
         "Runtime error 100 at read game1\\XYPLAN.HST.\r\n",
         100},
        {"Race.nm short", false, "", "game1/Race.nm", {}, "Runtime error 100 at read game1\\Race.nm.\r\n", 100},
        {"XYPLAN.HST short", true, "", "game1/XYPLAN.HST", {}, "Runtime error 100 at read game1\\XYPLAN.hst.\r\n", 100},
        {"BDATA.HST short", true, "", "game1/BDATA.HST", {}, "Runtime error 100 at read game1\\BDATA.HST.\r\n", 100},
        {"Ship.hst short", true, "", "game1/Ship.hst", {}, "Runtime error 100 at read game1\\Ship.hst.\r\n", 100},
        {"Ship.hst short, new movie",
         false,
         "",
         "game1/Ship.hst",
         {},
         "Runtime error 100 at read game1\\Ship.hst.\r\n",
         100},
        {"Mines.hst short", true, "", "game1/Mines.hst", {}, "Runtime error 100 at read game1\\Mines.hst.\r\n", 100},
        {"state file short", true, "", "Zatreel.TMP", {}, "Runtime error 100 at read Zatreel.tmp.\r\n", 100},
        {"state file short, new options",
         true,
         "",
         "Zatreel.TMP",
         {"/M"},
         "Runtime error 100 at read Zatreel.tmp.\r\n",
         100},
        // Every file is tested for being there before any is tested for its length.
        {"Race.nm missing and XYPLAN.HST short",
         false,
         "game1/Race.nm",
         "game1/XYPLAN.HST",
         {},
         "\r\nMissing file: game1\\Race.nm\r\nPlease refer to the the docs for more information.\r\n",
         99},
        {"Mines.hst missing and the state file short", true, "game1/Mines.hst", "Zatreel.TMP", {}, missingMines, 99},
    };
    for (const FileSetup& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one scratch folder, so the host files, the movie and the state file of
        // the row before have to go first.
        fs::remove_all("game1");
        fs::remove("Zatreel.ZAT");
        fs::remove("Zatreel.TMP");
        WriteGameTurn("game1", 3, 1);
        if (c.movieFirst) {
            ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
        }
        // Turn 4 replaces the recorded turn 1, so the faulty run has new files to record. With the
        // old ones, a run that went on too far could leave the movie unchanged and pass.
        WriteGameTurn("game1", 3, 4);
        // An empty name has the terminator as its first character, so rows with "" skip the step.
        if (*c.remove) fs::remove(c.remove);
        if (*c.shorten) {
            bool state = std::string(c.shorten) == "Zatreel.TMP";
            // The state file ends with its seal, so taking one byte off its end would leave the
            // arrays whole. It is cut to STATE_FILE_SIZE - 1 to make the arrays themselves short.
            fs::resize_file(c.shorten, state ? STATE_FILE_SIZE - 1 : fs::file_size(c.shorten) - 1);
        }
        // In the rows without a movie neither file exists at this point. The reads after the run
        // are compared with these, and fs::exists below tells a file that is missing from one that
        // was created empty.
        std::string movie = ReadWholeFile("Zatreel.ZAT");
        std::string state = ReadWholeFile("Zatreel.TMP");

        std::vector<std::string> arguments = {"/Wgame1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        RunResult r = RunZat(arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        std::string lines = "Option: /Wgame1 : Work = game1\\\r\n";
        for (const std::string& a : c.arguments) {
            // The recorder echoes its options in the order given, so these lines follow the one
            // for /Wgame1.
            lines += "Option: " + a +
                     (a == "/M" ? " : Store minefield-specific changes\r\n" : " : Store ship-specific changes\r\n");
        }
        EXPECT_EQ(r.output, BANNER + lines + c.message);
        EXPECT_EQ(fs::exists("Zatreel.ZAT"), c.movieFirst);
        EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie);
        EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), state);
    }
}

TEST_F(RecorderRunsTest, FilesNotReadMayBeMissingOrShort) {
    // Planets only: Ship.hst and Mines.hst are not read, and a state file
    // needs nothing past the planet array.
    WriteGameTurn("game1", 3, 1);
    ASSERT_EQ(RunZat({"/Wgame1", "/P"}).exitCode, 0);
    WriteGameTurn("game1", 3, 6);
    // The second run is given no /P: it leaves ships and minefields alone because the options are
    // kept in the state file. If they were not, the missing Mines.hst would stop it.
    fs::remove("game1/Mines.hst");
    fs::resize_file("game1/Ship.hst", 10);
    // 510 is the 10-byte options block and the 500 planet bytes. The seal goes with the rest, so
    // the run has to manage without one.
    fs::resize_file("Zatreel.TMP", 510);
    RunResult r = RunZat({"/Wgame1"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The run updates the planets in place of the old ones and adds neither the missing arrays nor
    // a seal.
    EXPECT_EQ(fs::file_size("Zatreel.TMP"), 510u);
    ReadBack back = ReadMovie("Zatreel.ZAT");
    EXPECT_TRUE(back.whole);
    EXPECT_EQ(back.turns, 2);
}

TEST_F(RecorderRunsTest, LongerFilesGiveTheSameMovie) {
    WriteGameTurn("exact", 5, 1);
    WriteGameTurn("longer", 5, 1);
    for (const char* name : {"XYPLAN.HST", "Race.nm", "Ship.hst", "BDATA.HST", "Mines.hst"}) {
        fs::path p = fs::path("longer") / name;
        // The bytes added are not zero, so a reader that took sizes from the file's length instead
        // of the fixed record counts would be likely to show it in the movie.
        WriteWholeFile(p, ReadWholeFile(p) + std::string(300, '\x7F'));
    }
    ASSERT_EQ(RunZat({"/Wexact", "exact"}).exitCode, 0);
    ASSERT_EQ(RunZat({"/Wlonger", "longer"}).exitCode, 0);
    // The state file, too, may be longer: what follows its arrays is kept
    // (before the seal, which follows the movie).
    WriteWholeFile("longer.TMP", ReadWholeFile("longer.TMP").substr(0, STATE_FILE_SIZE) + "tail");
    WriteGameTurn("exact", 5, 3);
    WriteGameTurn("longer", 5, 3);
    ASSERT_EQ(RunZat({"/Wexact", "exact"}).exitCode, 0);
    ASSERT_EQ(RunZat({"/Wlonger", "longer"}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile("longer.ZAT"), ReadWholeFile("exact.ZAT"));
    std::string exact = ReadWholeFile("exact.TMP");
    std::string longer = ReadWholeFile("longer.TMP");
    // Expected afterwards are the arrays, then the tail, then a new seal. That makes the file 4
    // bytes longer than the exact one, which is checked next.
    EXPECT_EQ(longer.substr(0, STATE_FILE_SIZE + 4), exact.substr(0, STATE_FILE_SIZE) + "tail");
    EXPECT_EQ(longer.size(), exact.size() + 4);
}

TEST_F(RecorderRunsTest, EveryNameIsFoundWhateverItsCase) {
    struct Spelling {
        const char* folder;
        // The order must be that of contents below, since the two are paired by index.
        const char* names[5];  // XYPLAN.HST, Race.nm, Ship.hst, BDATA.HST, Mines.hst
    };
    const Spelling spellings[] = {
        {"GAME1", {"xyplan.hst", "race.nm", "ship.hst", "bdata.hst", "mines.hst"}},
        {"game1", {"XYPLAN.HST", "RACE.NM", "SHIP.HST", "BDATA.HST", "MINES.HST"}},
        {"Game1", {"Xyplan.Hst", "Race.Nm", "sHIP.hST", "bData.hst", "MINES.hst"}},
    };
    static SampleGame game;
    static SampleHostFiles files;
    SampleGameAtTurn(game, 9, 2);
    BuildSampleHostFiles(game, files);
    // Each round records a first turn, renames the movie's files and records a second turn under
    // yet another spelling.
    for (const Spelling& s : spellings) {
        SCOPED_TRACE(s.folder);
        fs::remove_all(s.folder);
        fs::create_directory(s.folder);
        const std::pair<const std::uint8_t*, std::size_t> contents[] = {{files.xyplan, HOST_XYPLAN_SIZE},
                                                                        {files.raceNames, HOST_RACE_SIZE},
                                                                        {files.ships, HOST_SHIP_SIZE},
                                                                        {files.bases, HOST_BASE_SIZE},
                                                                        {files.mines, HOST_MINES_SIZE}};
        for (int i = 0; i < 5; ++i) {
            WriteWholeFile(fs::path(s.folder) / s.names[i],
                           std::string(reinterpret_cast<const char*>(contents[i].first), contents[i].second));
        }
        // The movie's files were made under other spellings; they are used,
        // never doubled.
        fs::remove_all("movies");
        fs::create_directory("movies");
        // The backslash in the movie's name separates folder and file, as in a DOS path, so the
        // files land in movies.
        ASSERT_EQ(RunZat({"/W" + std::string(s.folder), "movies\\Game1"}).exitCode, 0);
        // The two files get spellings that differ from each other and from the next run's
        // argument, so neither can be found by an exact match or by the other's spelling.
        fs::rename("movies/Game1.ZAT", "movies/gAME1.zat");
        fs::rename("movies/Game1.TMP", "movies/GAME1.tmp");
        RewriteHostFiles(s.folder);
        // The option letter is in lower case and the folder ends in a backslash, so these forms
        // are tried along with the names.
        RunResult r = RunZat({"/wgame1\\", "MOVIES\\game1"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator("movies")) ++count;
        // Had the run missed one of the renamed files and created it anew, there would be more
        // than three.
        EXPECT_EQ(count, 3);  // the movie, its state file and its lock file
        ReadBack back = ReadMovie("movies/gAME1.zat");
        EXPECT_TRUE(back.whole);
        EXPECT_EQ(back.turns, 2);
        SampleRecordedState expected;
        // Both runs read the same host contents, so the one expected state holds for the movie
        // after two turns.
        ExpectedRecordedState(game, expected);
        EXPECT_TRUE(SameAsGame(back.tables, expected));
        EXPECT_TRUE(SameSlots(StateTables(ReadWholeFile("movies/GAME1.tmp")), back.tables));
        // The next round's folder has the same name but for its case. With this one left in place,
        // game1 could stand for either of them.
        fs::remove_all(s.folder);
    }
}

TEST_F(RecorderRunsTest, ReadOnlyHostFilesAreRead) {
    WriteGameTurn("game1", 2, 1);
    for (const auto& entry : fs::directory_iterator("game1")) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The folder can be listed and entered but takes no new file. The movie is written to the
    // current folder, so the run needs no write access here.
    fs::permissions("game1", fs::perms::owner_read | fs::perms::owner_exec);
    RunResult r = RunZat({"/Wgame1"});
    // The rights come back before the check, so that the scratch folder can be emptied whatever
    // the result was.
    fs::permissions("game1", fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(RecorderRunsTest, AMovieThatCannotBeWrittenIsNeverReplaced) {
    // A movie that this run may not open is there all the same: the access
    // error stops the run, and no new movie is renamed over it. The error
    // comes from the file layer, so that it binds root as well.
    WriteGameTurn("game1", 2, 1);
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    std::string movie = ReadWholeFile("Zatreel.ZAT");
    std::string state = ReadWholeFile("Zatreel.TMP");
    WriteGameTurn("game1", 2, 2);
    // Returning true makes the operation fail with the errno set here, and false lets it go ahead.
    // Just the open of the movie fails; the state file and the host files are reached as usual.
    SetDosFaultHook([](std::string_view operation, std::string_view name) {
        if (operation != "open" || name != "Zatreel.ZAT") return false;
        errno = EACCES;
        return true;
    });
    RunResult r = RunZat({"/Wgame1"});
    // The hook outlives the run unless it is taken out, and it would then act on later runs too.
    // No check that could leave the test stands between setting and clearing it.
    SetDosFaultHook(nullptr);
    EXPECT_EQ(r.exitCode, 13);
    EXPECT_NE(r.output.find("Runtime error 13 at open Zatreel.ZAT.\r\n"), std::string::npos) << r.output;
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie);
    EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), state);
}

TEST_F(RecorderRunsTest, AKindSwitchedOffKeepsItsStateUntilItIsSwitchedOnAgain) {
    static SampleGame game;
    static SampleRecordedState expected;
    WriteGameTurn("game1", 4, 1);
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    // Taken after a run with all three kinds on, so the ship and minefield arrays hold turn 1.
    // They are the measure for the next three turns.
    std::string first = ReadWholeFile("Zatreel.TMP");

    for (int turn = 2; turn <= 4; ++turn) {
        WriteGameTurn("game1", 4, turn);
        std::vector<std::string> arguments = {"/Wgame1"};
        // Given in turn 2 alone. Turns 3 and 4 show that the choice lasts until other options are
        // given.
        if (turn == 2) arguments.push_back("/P");
        ASSERT_EQ(RunZat(arguments).exitCode, 0);
        std::string state = ReadWholeFile("Zatreel.TMP");
        // Compares from 510, where the ships begin, to the end of the arrays. The planets before
        // it and the seal after it may change.
        EXPECT_EQ(state.substr(510, STATE_FILE_SIZE - 510), first.substr(510, STATE_FILE_SIZE - 510))
            << "turn " << turn;
    }
    ReadBack planetsOnly = ReadMovie("Zatreel.ZAT");
    SampleGameAtTurn(game, 4, 4);
    ExpectedRecordedState(game, expected);
    // The tables are indexed by object number, so they are read from 1. Ships and minefields are
    // left out, since the movie still has them as they were in turn 1.
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        EXPECT_EQ(planetsOnly.tables.planets[n].state, expected.planets[n].state) << n;
    }

    // Switched on again, ships and minefields catch up in one turn.
    WriteGameTurn("game1", 4, 5);
    // The arrays still hold turn 1, so the differences from turn 1 to turn 5 are written in this
    // one run.
    ASSERT_EQ(RunZat({"/Wgame1", "/S", "/M"}).exitCode, 0);
    ReadBack back = ReadMovie("Zatreel.ZAT");
    SampleGameAtTurn(game, 4, 5);
    ExpectedRecordedState(game, expected);
    EXPECT_TRUE(back.whole);
    // One turn for each of the five runs: catching up adds no turns for the ones the ships and
    // minefields missed.
    EXPECT_EQ(back.turns, 5);
    EXPECT_TRUE(SameAsGame(back.tables, expected));
    // The state file must agree with what a reader gets from the movie, because the next run works
    // out its changes against the state file.
    EXPECT_TRUE(SameSlots(StateTables(ReadWholeFile("Zatreel.TMP")), back.tables));
}

}  // namespace
