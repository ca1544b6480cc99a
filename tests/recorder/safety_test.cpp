// What a run refuses to do to a game's history: append to a damaged movie,
// guess between two spellings of a file, write through a planted link,
// replace what is not a file, block on a FIFO, or record at the same time
// as another run. Each stops with a message and exit code 99 before
// anything is changed.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "dos_file.h"
#include "recorder_fixture.h"
#include "recorder_options.h"
#include "recorder_run.h"
#include "state_seal.h"

namespace fs = std::filesystem;

namespace {

struct Before {
    std::string movie;
    std::string state;
};

// Three turns of the sample game recorded; the host files of the fourth.
Before RecordThreeTurns() {
    for (int turn = 1; turn <= 3; ++turn) {
        WriteGameTurn("game1", 8, turn);
        EXPECT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    }
    WriteGameTurn("game1", 8, 4);
    return {ReadWholeFile("Zatreel.ZAT"), ReadWholeFile("Zatreel.TMP")};
}

void ExpectUntouched(const Before& before) {
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), before.movie);
    EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), before.state);
}

const std::string FOREIGN_STATE_ADVICE =
    "Nothing was recorded. If Zatreel.ZAT is the movie to keep, \"zattool restore-state --force Zatreel.ZAT\" "
    "rebuilds its state file from it.\r\n";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string OutputAfterArguments(const RunResult& r) {
    const std::string arguments = BANNER + "Option: /Wgame1 : Work = game1\\\r\n";
    return r.output.substr(0, arguments.size()) == arguments ? r.output.substr(arguments.size()) : r.output;
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderSafetyTest : public RecorderTest {};

TEST_F(RecorderSafetyTest, ADamagedMovieIsNeverAppendedTo) {
    struct Case {
        const char* what;
        bool unsealed;  // the state file of an older recording: the movie is read through
        void (*damage)(std::string& movie);
        std::string where;  // the message's first line after "damaged at byte "
    };
    const std::string advice =
        "Nothing was recorded. \"zattool check Zatreel.ZAT\" tells more, and \"zattool salvage\" saves its whole "
        "turns.\r\n";
    // A movie that does not fit its seal is read through: what the reading
    // finds is told.
    const Case cases[] = {
        {"cut inside its last record", false, [](std::string& m) { m.resize(m.size() - 3); }, "READ"},
        {"cut inside its beginning", false, [](std::string& m) { m.resize(2000); },
         "2000: it ends inside its beginning, which is 2692 bytes long."},
        {"end-of-turn byte lost", false, [](std::string& m) { m.pop_back(); }, "PENDING"},
        {"older recording cut inside a record", true, [](std::string& m) { m.resize(m.size() - 3); }, "READ"},
        {"older recording cut inside its beginning", true, [](std::string& m) { m.resize(10); },
         "10: it ends inside its beginning, which is 2692 bytes long."},
        {"older recording without its end-of-turn byte", true, [](std::string& m) { m.pop_back(); }, "PENDING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("Zatreel.ZAT");
        fs::remove("Zatreel.TMP");
        RecordThreeTurns();
        if (c.unsealed) fs::resize_file("Zatreel.TMP", STATE_FILE_SIZE);
        ReadBack whole = ReadMovie("Zatreel.ZAT");
        std::string movie = ReadWholeFile("Zatreel.ZAT");
        std::size_t lastTurn = movie.size() - whole.turnSizes.back();
        c.damage(movie);
        WriteWholeFile("Zatreel.ZAT", movie);
        Before before{movie, ReadWholeFile("Zatreel.TMP")};

        RunResult r = RunZat({"/Wgame1"});
        EXPECT_EQ(r.exitCode, 99);
        std::string where = c.where;
        if (where == "READ") {
            where = std::to_string(lastTurn) + ": turn 3, which begins there, cannot be read.";
        } else if (where == "PENDING") {
            where = std::to_string(lastTurn) + ": turn 3, which begins there, has no end-of-turn byte.";
        }
        EXPECT_EQ(OutputAfterArguments(r), "Movie Zatreel.ZAT is damaged at byte " + where + "\r\n" + advice);
        ExpectUntouched(before);
    }
}

TEST_F(RecorderSafetyTest, BytesOfAnUnfinishedRunAreCutOffAndTheTurnRecordedOnce) {
    // A run killed or cut off by a power cut before its state file was in
    // place left bytes past the committed length: the start of its turn,
    // all of it, or zeros where the system kept the movie's new size without
    // its data. The journal in the lock file names the committed length,
    // so whatever the bytes hold, they go, the run says so, and the turn is
    // recorded once. Without a journal (the lock file of an older recorder)
    // only what a killed run on these host files could have left goes:
    // anything else may be turns the state file does not know of, and the
    // run stops with both files as they are.
    Before before = RecordThreeTurns();
    const std::string journal = ReadWholeFile("Zatreel.LCK");
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    const std::string clean = ReadWholeFile("Zatreel.ZAT");
    const std::string cleanState = ReadWholeFile("Zatreel.TMP");
    const std::string turn = clean.substr(before.movie.size());
    std::string otherStart = turn;
    otherStart[0] ^= 0x01;
    struct Case {
        const char* what;
        std::string tail;
        bool recordedWithoutJournal;
    };
    const Case cases[] = {
        {"its first byte", turn.substr(0, 1), true},
        {"all but its end", turn.substr(0, turn.size() - 1), true},
        {"the whole turn", turn, true},
        {"the turn and a byte more", turn + '\0', false},
        {"the turn and a second one", turn + turn, false},
        {"other bytes", otherStart.substr(0, 3), false},
        {"253 zero bytes", std::string(253, '\0'), false},
    };
    for (bool withJournal : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (withJournal ? ", journal" : ", no journal"));
            WriteWholeFile("Zatreel.ZAT", before.movie + c.tail);
            WriteWholeFile("Zatreel.TMP", before.state);
            WriteWholeFile("Zatreel.LCK", withJournal ? journal : std::string());
            RunResult r = RunZat({"/Wgame1"});
            if (withJournal || c.recordedWithoutJournal) {
                ASSERT_EQ(r.exitCode, 0) << r.output;
                EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), clean);
                EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), cleanState);
                const std::string removed = "Removed " + std::to_string(c.tail.size()) +
                                            (c.tail.size() == 1 ? " byte" : " bytes") +
                                            " that an unfinished run had left after the last recorded turn of "
                                            "Zatreel.ZAT.\r\n";
                EXPECT_EQ(r.output.find(removed) != std::string::npos, withJournal) << r.output;
                continue;
            }
            EXPECT_EQ(r.exitCode, 99);
            EXPECT_TRUE(EndsWith(r.output,
                                 "The state file Zatreel.TMP is older than the movie Zatreel.ZAT, or belongs "
                                 "to another movie: it was saved when the movie was " +
                                     std::to_string(before.movie.size()) + " bytes long, and the movie is " +
                                     std::to_string(before.movie.size() + c.tail.size()) + " bytes long.\r\n" +
                                     FOREIGN_STATE_ADVICE))
                << r.output;
            ExpectUntouched({before.movie + c.tail, before.state});
        }
    }
}

TEST_F(RecorderSafetyTest, AnUnfinishedRunOnTheRecordedHostFilesLeavesTheTurnRecordedOnce) {
    // A repeat of the last run on the very host files, killed after its
    // append (nothing changed: one zero byte): the next repeat finds the
    // turn recorded already and takes the byte back.
    Before before = RecordThreeTurns();
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    const std::string clean = ReadWholeFile("Zatreel.ZAT");
    WriteWholeFile("Zatreel.ZAT", clean + std::string(1, '\0'));
    RunResult r = RunZat({"/Wgame1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Removed 1 byte that an unfinished run"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("This turn is recorded already"), std::string::npos) << r.output;
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), clean);
}

// The state file that the host puts back beside the movie from a backup, or
// takes from another game: the movie's turns are kept, never cut to fit it,
// and the message names the state file, not the movie, as the one at fault.
TEST_F(RecorderSafetyTest, AStateFileThatIsNotTheMoviesStopsTheRun) {
    std::vector<Before> afterTurn(1);  // afterTurn[t]: the files after turn t
    for (int turn = 1; turn <= 4; ++turn) {
        WriteGameTurn("game1", 8, turn);
        ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
        afterTurn.push_back({ReadWholeFile("Zatreel.ZAT"), ReadWholeFile("Zatreel.TMP")});
    }
    fs::create_directory("other");
    fs::current_path("other");
    for (int turn = 1; turn <= 4; ++turn) {
        WriteGameTurn("game2", 9, turn);
        ASSERT_EQ(RunZat({"/Wgame2"}).exitCode, 0);
    }
    const std::string otherState = ReadWholeFile("Zatreel.TMP");
    const std::size_t otherLength = ReadWholeFile("Zatreel.ZAT").size();
    fs::current_path("..");
    WriteGameTurn("game1", 8, 5);
    auto ofAnotherLength = [](const char* olderOrNewer, std::size_t savedWith, std::size_t movieLength) {
        return std::string("The state file Zatreel.TMP is ") + olderOrNewer +
               " than the movie Zatreel.ZAT, or belongs to another movie: it was saved when the movie was " +
               std::to_string(savedWith) + " bytes long, and the movie is " + std::to_string(movieLength) +
               " bytes long.\r\n";
    };
    const std::string lastTurnNotItsOwn =
        "The last turn of the movie Zatreel.ZAT is not the one its state file Zatreel.TMP was saved with: the "
        "movie was changed since, or the state file belongs to another movie.\r\n";
    std::string changed = afterTurn[4].movie;
    changed[changed.size() - 4] ^= 0x40;  // reads whole all the same
    const std::size_t four = afterTurn[4].movie.size();
    struct Case {
        const char* what;
        std::string movie;
        std::string state;
        std::string says;
    };
    // With the journal of the last run in the lock file, and without one
    // (an older recorder's empty lock file), which proves nothing more.
    const Case cases[] = {
        {"the state after turn 2 beside 4 turns", afterTurn[4].movie, afterTurn[2].state,
         ofAnotherLength("older", afterTurn[2].movie.size(), four)},
        {"the state after turn 4 beside a copy of 2 turns", afterTurn[2].movie, afterTurn[4].state,
         ofAnotherLength("newer", four, afterTurn[2].movie.size())},
        {"another game's state", afterTurn[4].movie, otherState,
         otherLength > four ? ofAnotherLength("newer", otherLength, four) : lastTurnNotItsOwn},
        {"the last turn changed in place", changed, afterTurn[4].state, lastTurnNotItsOwn},
    };
    const std::string journal = ReadWholeFile("Zatreel.LCK");
    for (bool withJournal : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (withJournal ? ", journal" : ", no journal"));
            WriteWholeFile("Zatreel.ZAT", c.movie);
            WriteWholeFile("Zatreel.TMP", c.state);
            WriteWholeFile("Zatreel.LCK", withJournal ? journal : std::string());
            RunResult r = RunZat({"/Wgame1"});
            EXPECT_EQ(r.exitCode, 99);
            EXPECT_TRUE(EndsWith(r.output, c.says + FOREIGN_STATE_ADVICE)) << r.output;
            ExpectUntouched({c.movie, c.state});
        }
    }
}

TEST_F(RecorderSafetyTest, AnOlderRecordingGoesOnAndGetsItsSeal) {
    Before before = RecordThreeTurns();
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    const std::string clean = ReadWholeFile("Zatreel.ZAT");
    const std::string cleanState = ReadWholeFile("Zatreel.TMP");
    WriteWholeFile("Zatreel.ZAT", before.movie);
    WriteWholeFile("Zatreel.TMP", before.state.substr(0, STATE_FILE_SIZE));
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), clean);
    EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), cleanState);
}

TEST_F(RecorderSafetyTest, NamesThatDifferOnlyInCaseStopTheRun) {
    struct Case {
        const char* twin;  // written beside the file of that name
        const char* meant;
        const char* message;
    };
    const Case cases[] = {
        {"Zatreel.tmp", "Zatreel.TMP", "Two files could be meant by Zatreel.TMP: Zatreel.TMP and Zatreel.tmp."},
        {"zatreel.zat", "Zatreel.ZAT", "Two files could be meant by Zatreel.ZAT: Zatreel.ZAT and zatreel.zat."},
        {"game1/SHIP.HST", "game1/Ship.hst", "Two files could be meant by game1\\Ship.hst: SHIP.HST and Ship.hst."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twin);
        fs::remove_all("game1");
        fs::remove("Zatreel.ZAT");
        fs::remove("Zatreel.TMP");
        Before before = RecordThreeTurns();
        fs::copy_file(c.meant, c.twin);
        RunResult r = RunZat({"/Wgame1"});
        EXPECT_EQ(r.exitCode, 99);
        EXPECT_EQ(OutputAfterArguments(r), std::string(c.message) + " Remove or rename the one that is not meant.\r\n");
        ExpectUntouched(before);
        fs::remove(c.twin);
    }
}

TEST_F(RecorderSafetyTest, TemporaryFilesAreNeverWrittenThroughALink) {
    Before before = RecordThreeTurns();
    WriteWholeFile("precious", "keep me");
    fs::create_symlink("precious", "Zatreel.TM~");
    fs::create_symlink("precious", "Zatreel.ZA~");
    RunResult r = RunZat({"/Wgame1"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadWholeFile("precious"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Zatreel.TMP")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("Zatreel.TM~")));
    EXPECT_FALSE(fs::exists(fs::symlink_status("Zatreel.ZA~")));
    EXPECT_EQ(ReadMovie("Zatreel.ZAT").turns, 4);
}

TEST_F(RecorderSafetyTest, WhatIsNotARegularFileIsNeitherReadNorReplaced) {
    struct Case {
        const char* what;
        bool movieFirst;
        void (*make)();
        const char* message;
    };
    const Case cases[] = {
        {"a host file that is a FIFO", true,
         [] {
             fs::remove("game1/Ship.hst");
             ASSERT_EQ(mkfifo("game1/Ship.hst", 0644), 0);
         },
         "Not a regular file: game1\\Ship.hst"},
        {"a host file that is a folder", true,
         [] {
             fs::remove("game1/Mines.hst");
             fs::create_directory("game1/Mines.hst");
         },
         "\r\nMissing file: game1\\Mines.hst\r\nPlease refer to the the docs for more information."},
        {"the state file's name taken by a folder", false, [] { fs::create_directory("Zatreel.TMP"); },
         "Not a regular file: Zatreel.TMP"},
        {"the movie's name taken by a folder", false,
         [] {
             // A state file that a new movie would replace survives.
             WriteWholeFile("Zatreel.TMP", "old state");
             fs::create_directory("Zatreel.ZAT");
         },
         "Not a regular file: Zatreel.ZAT"},
        {"the movie is a FIFO", true,
         [] {
             fs::rename("Zatreel.ZAT", "kept.ZAT");
             ASSERT_EQ(mkfifo("Zatreel.ZAT", 0644), 0);
         },
         "Not a regular file: Zatreel.ZAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteGameTurn("game1", 8, 1);
        if (c.movieFirst) {
            ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
        }
        WriteGameTurn("game1", 8, 2);
        c.make();
        std::string state = fs::is_regular_file("Zatreel.TMP") ? ReadWholeFile("Zatreel.TMP") : "";
        RunResult r = RunZat({"/Wgame1"});
        EXPECT_EQ(r.exitCode, 99);
        EXPECT_EQ(OutputAfterArguments(r), std::string(c.message) + "\r\n");
        if (!state.empty()) {
            EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), state);
        }
    }
}

TEST_F(RecorderSafetyTest, ASecondRunWaitsForTheFirstAndGivesUpInTime) {
    Before before = RecordThreeTurns();
    DosFile holder;
    ASSERT_EQ(DosLock(holder, "Zatreel.LCK", 0), DosLockResult::LOCKED);
    SetRecorderLockWait(300);
    RunResult r = RunZat({"/Wgame1"});
    SetRecorderLockWait(10000);
    EXPECT_EQ(r.exitCode, 99);
    EXPECT_EQ(OutputAfterArguments(r),
              "Another run of zat is recording Zatreel.ZAT; gave up waiting after 0 seconds.\r\n");
    ExpectUntouched(before);
    DosRelease(holder);
    EXPECT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
}

TEST_F(RecorderSafetyTest, RunsAtTheSameTimeRecordOneAfterTheOtherAndTheirTurnOnce) {
    // Eight runs of the real program at once on one movie, for the same
    // turn: one after the other, the first records the turn, the others
    // find it recorded, and the movie stays whole.
    Before before = RecordThreeTurns();
    int turns = ReadMovie("Zatreel.ZAT").turns;
    std::string command;
    for (int i = 0; i < 8; ++i) command += std::string("'") + ZAT_PROGRAM + "' /Wgame1 > /dev/null & ";
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ReadBack back = ReadMovie("Zatreel.ZAT");
    EXPECT_TRUE(back.whole);
    EXPECT_EQ(back.turns, turns + 1);
    EXPECT_TRUE(SameSlots(back.tables, StateTables(ReadWholeFile("Zatreel.TMP"))));
}

TEST_F(RecorderSafetyTest, AMovieInAFolderThatCannotBeListedIsFoundAndKept) {
    // Root lists every folder, so the runs are made as an ordinary user in a
    // child process when the tests run as root.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
        }
        char folder[] = "/tmp/zat-unlisted-XXXXXX";
        if (mkdtemp(folder) == nullptr || chdir(folder) != 0) _exit(4);
        fs::create_directory("movies");
        WriteGameTurn("game1", 8, 1);
        int ok = RunZat({"/Wgame1", "movies/game1"}).exitCode == 0;
        WriteGameTurn("game1", 8, 2);
        chmod("movies", 0311);
        ok = ok && RunZat({"/Wgame1", "movies/game1"}).exitCode == 0;
        chmod("movies", 0755);
        ok = ok && ReadMovie("movies/game1.ZAT").turns == 2;
        std::error_code ignored;
        fs::current_path("/tmp");
        fs::remove_all(folder, ignored);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
