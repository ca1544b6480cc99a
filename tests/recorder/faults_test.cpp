// A run that fails or is killed at any open, write, sync, rename or other
// change of a file records its turn exactly once: the files stay as they
// were or hold the turn complete, and the next run brings both up to date,
// byte for byte as a run without a fault would have left them.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "dos_file.h"
#include "recorder_fixture.h"
#include "recorder_options.h"

namespace fs = std::filesystem;

namespace {

struct Killed {};

enum class FaultMode { FAIL, KILL };

int faultAt = 0;  // the call that faults, counting from 1
int calls = 0;
FaultMode mode = FaultMode::FAIL;
std::string faultedCall;

bool Fault(std::string_view operation, std::string_view name) {
    if (++calls != faultAt) return false;
    faultedCall = std::string(operation) + " " + std::string(name);
    if (mode == FaultMode::KILL) throw Killed{};
    return true;
}

struct FaultyRun {
    bool faulted = false;  // the run reached the faulting call
    bool killed = false;
    RunResult result;
};

FaultyRun RunWithFault(const std::vector<std::string>& arguments, int at, FaultMode how) {
    faultAt = at;
    calls = 0;
    mode = how;
    SetDosFaultHook(Fault);
    FaultyRun run;
    try {
        run.result = RunZat(arguments);
    } catch (const Killed&) {
        // The run's files are let go as the exception leaves it, as the
        // system does for a killed program.
        run.killed = true;
    }
    SetDosFaultHook(nullptr);
    run.faulted = calls >= at;
    return run;
}

void ExpectNoTemporaryFiles() {
    for (const auto& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find('~'), std::string::npos) << name << " left behind";
    }
}

struct MovieFiles {
    std::string movie;  // empty: no movie
    std::string state;
    bool operator==(const MovieFiles&) const = default;
};

MovieFiles Files() {
    MovieFiles files;
    if (fs::exists("Zatreel.ZAT")) files.movie = ReadWholeFile("Zatreel.ZAT");
    if (fs::exists("Zatreel.TMP")) files.state = ReadWholeFile("Zatreel.TMP");
    return files;
}

// Records turns 1 .. turn - 1 of the game (none: no movie yet), each state
// file cut to its arrays when it is to look like an older recording's, and
// writes the host files of turn `turn`.
void RecordTurnsBefore(int turn, bool unsealed) {
    fs::remove("Zatreel.ZAT");
    fs::remove("Zatreel.TMP");
    for (int t = 1; t < turn; ++t) {
        WriteGameTurn("game1", 6, t);
        ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
        if (unsealed) fs::resize_file("Zatreel.TMP", STATE_FILE_SIZE);
    }
    WriteGameTurn("game1", 6, turn);
}

// Runs turn `turn` of the game with a fault at every point in turn, in both
// modes. Whatever the point, the files are left as they were, or with the
// turn recorded; a run that reports success has recorded it; and running
// the turn once more after a failure gives, byte for byte, the files of a
// run without a fault. Collects the points, in order, as "operation file".
void FaultEveryStep(int turn, bool unsealed, std::vector<std::string>& points) {
    RecordTurnsBefore(turn, unsealed);
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    const MovieFiles clean = Files();
    for (FaultMode how : {FaultMode::FAIL, FaultMode::KILL}) {
        for (int at = 1;; ++at) {
            SCOPED_TRACE(::testing::Message()
                         << (how == FaultMode::KILL ? "killed" : "failed") << " at call " << at << " of turn " << turn);
            RecordTurnsBefore(turn, unsealed);
            const MovieFiles before = Files();

            FaultyRun run = RunWithFault({"/Wgame1"}, at, how);
            if (!run.faulted) {
                EXPECT_EQ(run.result.exitCode, 0);
                break;  // every point has had its fault
            }
            SCOPED_TRACE(faultedCall);
            if (how == FaultMode::FAIL) points.push_back(faultedCall);
            const MovieFiles after = Files();
            if (!run.killed && run.result.exitCode == 0) {
                EXPECT_EQ(after, clean) << run.result.output;  // recorded, and so told
                ExpectNoTemporaryFiles();
                continue;
            }
            if (!run.killed) {
                EXPECT_NE(run.result.output.find("Runtime error "), std::string::npos) << run.result.output;
                ExpectNoTemporaryFiles();
                // A new movie may have its state file in place already; the
                // movie is not there, and the next run starts it anew.
                if (unsealed) {
                    // The state file as it was, with the seal it got first.
                    EXPECT_EQ(after.movie, before.movie);
                    EXPECT_EQ(after.state.substr(0, STATE_FILE_SIZE), before.state);
                } else if (turn > 1) {
                    EXPECT_EQ(after, before);
                } else {
                    EXPECT_TRUE(after.movie.empty());
                }
            }
            // Killed or failed, whatever the point, the host runs the turn
            // again: that run leaves the files of a run without a fault, also
            // where the killed one had completed.
            if (!after.movie.empty()) {
                ASSERT_FALSE(after.state.empty());  // a movie is never without its state
            }

            RunResult next = RunZat({"/Wgame1"});
            EXPECT_EQ(next.exitCode, 0) << next.output;
            EXPECT_EQ(Files(), clean);
            ExpectNoTemporaryFiles();
        }
    }
}

// The points at which the run changes or creates a file, or opens the movie
// (not where it looks names up or lists folders: every run does, and each
// such fault must end it as the others do).
std::vector<std::string> ChangingPoints(const std::vector<std::string>& points) {
    std::vector<std::string> changing;
    for (const std::string& point : points) {
        if (point.rfind("look up ", 0) == 0 || point.rfind("list ", 0) == 0) continue;
        bool read = point.rfind("open ", 0) == 0 || point.rfind("close ", 0) == 0;
        if (read && point.find("Zatreel.Z") == std::string::npos && point.find("Zatreel.T") == std::string::npos) {
            continue;
        }
        if (point == "open Zatreel.TMP" || point == "close Zatreel.tmp") continue;  // the state file read
        changing.push_back(point);
    }
    return changing;
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderFaultsTest : public RecorderTest {};

TEST_F(RecorderFaultsTest, FaultsWhileANewMovieIsCreatedAndItsFirstTurnRecorded) {
    // Both files are written whole and synced under temporary names (the
    // state file given the mode of one it replaces), then
    // renamed into place, the state file first, the folder synced after
    // each rename; last the journal in the lock file names the movie's
    // committed length (unsynced, and no failure of the run).
    const std::vector<std::string> points = {
        "create Zatreel.LCK", "lock Zatreel.LCK",  "remove Zatreel.ZA~", "remove Zatreel.TM~", "create Zatreel.ZA~",
        "write Zatreel.ZA~",  "write Zatreel.ZA~", "sync Zatreel.ZA~",   "close Zatreel.ZA~",  "create Zatreel.TM~",
        "write Zatreel.TM~",  "write Zatreel.TM~", "mode Zatreel.TM~",   "sync Zatreel.TM~",   "close Zatreel.TM~",
        "rename Zatreel.TMP", "sync Zatreel.TMP",  "rename Zatreel.ZAT", "sync Zatreel.TMP",   "write Zatreel.LCK",
    };
    std::vector<std::string> faulted;
    FaultEveryStep(1, false, faulted);
    EXPECT_EQ(ChangingPoints(faulted), points);
}

TEST_F(RecorderFaultsTest, FaultsWhileATurnIsAppended) {
    // The journal in the lock file names the bytes about to be appended and
    // is synced; the turn is appended and synced, the new state file
    // written and synced, and its rename completes the run; the journal
    // then names the new committed length.
    const std::vector<std::string> points = {
        "create Zatreel.LCK", "lock Zatreel.LCK",  "remove Zatreel.ZA~", "remove Zatreel.TM~", "open Zatreel.ZAT",
        "write Zatreel.LCK",  "sync Zatreel.LCK",  "write Zatreel.ZAT",  "sync Zatreel.ZAT",   "create Zatreel.TM~",
        "write Zatreel.TM~",  "write Zatreel.TM~", "mode Zatreel.TM~",   "sync Zatreel.TM~",   "close Zatreel.TM~",
        "rename Zatreel.TMP", "sync Zatreel.TMP",  "close Zatreel.ZAT",  "write Zatreel.LCK",
    };
    std::vector<std::string> faulted;
    FaultEveryStep(3, false, faulted);
    EXPECT_EQ(ChangingPoints(faulted), points);
}

TEST_F(RecorderFaultsTest, FaultsWhileAnOlderRecordingIsSealedAndATurnAppended) {
    // A state file without a seal: the movie is read whole once, and the
    // state file as it was gets its seal before the turn is appended.
    const std::vector<std::string> points = {
        "create Zatreel.LCK", "lock Zatreel.LCK",   "remove Zatreel.ZA~", "remove Zatreel.TM~", "open Zatreel.ZAT",
        "create Zatreel.TM~", "write Zatreel.TM~",  "write Zatreel.TM~",  "mode Zatreel.TM~",   "sync Zatreel.TM~",
        "close Zatreel.TM~",  "rename Zatreel.TMP", "sync Zatreel.TMP",   "write Zatreel.LCK",  "sync Zatreel.LCK",
        "write Zatreel.ZAT",  "sync Zatreel.ZAT",   "create Zatreel.TM~", "write Zatreel.TM~",  "write Zatreel.TM~",
        "mode Zatreel.TM~",   "sync Zatreel.TM~",   "close Zatreel.TM~",  "rename Zatreel.TMP", "sync Zatreel.TMP",
        "close Zatreel.ZAT",  "write Zatreel.LCK",
    };
    std::vector<std::string> faulted;
    FaultEveryStep(4, true, faulted);
    EXPECT_EQ(ChangingPoints(faulted), points);
}

TEST_F(RecorderFaultsTest, AFailedAppendIsCutBackOffTheMovie) {
    // A write that stores only part of the turn: the hook lets it through
    // after the system has written half of it.
    WriteGameTurn("game1", 6, 1);
    ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    std::string movie = ReadWholeFile("Zatreel.ZAT");
    std::string state = ReadWholeFile("Zatreel.TMP");
    WriteGameTurn("game1", 6, 2);
    SetDosFaultHook([](std::string_view operation, std::string_view name) {
        if (operation != "write" || name != "Zatreel.ZAT") return false;
        std::FILE* f = std::fopen("Zatreel.ZAT", "ab");
        std::fputs("half a turn", f);
        std::fclose(f);
        return true;
    });
    RunResult r = RunZat({"/Wgame1"});
    SetDosFaultHook(nullptr);
    EXPECT_EQ(r.exitCode, 101);
    EXPECT_NE(r.output.find("Runtime error 101 at write Zatreel.ZAT.\r\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movie);
    EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), state);
}

}  // namespace
