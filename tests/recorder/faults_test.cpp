// A run that fails or is killed at any write, rename or other change of a
// file leaves whole turns only: the movie reads to its end and agrees with
// the state file, and the next run brings both up to date.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "dos_file.h"
#include "recorder_fixture.h"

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

// Runs turn `turn` of the game with a fault at every point in turn, in both
// modes; before each, the movie holds turns 1 .. turn - 1 (none: no movie).
// Collects the points, in order, as "operation file".
void FaultEveryStep(int turn, std::vector<std::string>& points) {
    static SampleGame game;
    static SampleRecordedState expected;
    for (FaultMode how : {FaultMode::FAIL, FaultMode::KILL}) {
        for (int at = 1;; ++at) {
            SCOPED_TRACE(::testing::Message() << (how == FaultMode::KILL ? "killed" : "failed") << " at call " << at
                                              << " of turn " << turn);
            fs::remove("Zatreel.ZAT");
            fs::remove("Zatreel.TMP");
            for (int t = 1; t < turn; ++t) {
                WriteGameTurn("game1", 6, t);
                ASSERT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
            }
            std::string movieBefore = fs::exists("Zatreel.ZAT") ? ReadWholeFile("Zatreel.ZAT") : "";
            std::string stateBefore = fs::exists("Zatreel.TMP") ? ReadWholeFile("Zatreel.TMP") : "";
            WriteGameTurn("game1", 6, turn);

            FaultyRun run = RunWithFault({"/Wgame1"}, at, how);
            if (!run.faulted) {
                EXPECT_EQ(run.result.exitCode, 0);
                break;  // every point has had its fault
            }
            SCOPED_TRACE(faultedCall);
            if (how == FaultMode::FAIL) points.push_back(faultedCall);
            if (how == FaultMode::FAIL) {
                EXPECT_NE(run.result.exitCode, 0);
                EXPECT_NE(run.result.output.find("Runtime error "), std::string::npos) << run.result.output;
                if (turn > 1) {
                    EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), movieBefore);
                    EXPECT_EQ(ReadWholeFile("Zatreel.TMP"), stateBefore);
                }
                ExpectNoTemporaryFiles();
            }
            // What is left reads whole and, after a failure, agrees with the state file.
            if (fs::exists("Zatreel.ZAT")) {
                ASSERT_TRUE(fs::exists("Zatreel.TMP"));
                ReadBack back = ReadMovie("Zatreel.ZAT");
                EXPECT_TRUE(back.whole);
                EXPECT_GE(back.turns, turn - 1);
                EXPECT_LE(back.turns, turn);
                if (how == FaultMode::FAIL) {
                    EXPECT_TRUE(SameSlots(back.tables, StateTables(ReadWholeFile("Zatreel.TMP"))));
                }
            }
            // The next run records the turn, once more if need be.
            RunResult next = RunZat({"/Wgame1"});
            EXPECT_EQ(next.exitCode, 0) << next.output;
            ReadBack back = ReadMovie("Zatreel.ZAT");
            EXPECT_TRUE(back.whole);
            SampleGameAtTurn(game, 6, turn);
            ExpectedRecordedState(game, expected);
            EXPECT_TRUE(SameAsGame(back.tables, expected));
            EXPECT_TRUE(SameSlots(back.tables, StateTables(ReadWholeFile("Zatreel.TMP"))));
            ExpectNoTemporaryFiles();
        }
    }
}

TEST_F(RecorderTest, FaultsWhileANewMovieIsCreatedAndItsFirstTurnRecorded) {
    const std::vector<std::string> points = {
        "create Zatreel.ZA~", "write Zatreel.ZA~",  "write Zatreel.ZA~",  "write Zatreel.ZA~",
        "create Zatreel.TM~", "write Zatreel.TM~",  "write Zatreel.TM~",  "write Zatreel.TM~",
        "write Zatreel.TM~",  "rename Zatreel.TMP", "rename Zatreel.ZAT", "write Zatreel.ZAT",
        "create Zatreel.TM~", "write Zatreel.TM~",  "rename Zatreel.TMP",
    };
    std::vector<std::string> faulted;
    FaultEveryStep(1, faulted);
    EXPECT_EQ(faulted, points);
}

TEST_F(RecorderTest, FaultsWhileATurnIsAppended) {
    const std::vector<std::string> points = {"write Zatreel.ZAT", "create Zatreel.TM~", "write Zatreel.TM~",
                                             "rename Zatreel.TMP"};
    std::vector<std::string> faulted;
    FaultEveryStep(3, faulted);
    EXPECT_EQ(faulted, points);
}

TEST_F(RecorderTest, AFailedAppendIsCutBackOffTheMovie) {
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
