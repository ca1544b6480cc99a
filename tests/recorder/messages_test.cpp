// What a failed run says: the console's report keeps its bytes, which
// hosts' scripts look for, and without --brief one line on standard error
// tells the same failure in the system's words, "zat: <movie>: ...", also
// where standard output goes nowhere. A file system that takes no locks
// is said in words, not as a number.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "fault_scope.h"
#include "recorder_fixture.h"

namespace fs = std::filesystem;

namespace {

// Standard error sent into a file outside the current folder while a run
// in-process lasts.
struct CaughtErrors {
    int saved = -1;
    std::string path = (fs::temp_directory_path() / "zat-errors-XXXXXX").string();

    CaughtErrors() {
        std::fflush(stderr);
        const int file = mkstemp(path.data());
        saved = dup(STDERR_FILENO);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    std::string Release() {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::string bytes = ReadWholeFile(path);
        fs::remove(path);
        return bytes;
    }
};

struct FailedRun {
    std::string movieBefore;
    RunResult result;
    std::string errors;
};

// A run of turn 2 (after turn 1 recorded without a fault) with the fault:
// the operation on the file given fails with the error number given.
FailedRun RunTurnTwoFailing(std::string_view operation, std::string_view file, int number,
                            const std::vector<std::string>& arguments) {
    WriteGameTurn("game1", 6, 1);
    EXPECT_EQ(RunZat({"/Wgame1"}).exitCode, 0);
    FailedRun run;
    run.movieBefore = ReadWholeFile("Zatreel.ZAT");
    WriteGameTurn("game1", 6, 2);
    FaultScope fault([=](std::string_view op, std::string_view name) {
        if (op != operation || name != file) return false;
        errno = number;
        return true;
    });
    CaughtErrors caught;
    run.result = RunZat(arguments);
    run.errors = caught.Release();
    return run;
}

std::string LastLine(const std::string& output) {
    if (output.size() < 2) return output;
    const std::size_t start = output.rfind('\n', output.size() - 2);
    return start == std::string::npos ? output : output.substr(start + 1);
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderMessagesTest : public RecorderTest {};

TEST_F(RecorderMessagesTest, AFailureIsTheConsolesReportAndALineInTheSystemsWordsOnStandardError) {
    const std::string refused = "; the movie's folder is on a share without a lock service";
    const struct {
        const char* operation;
        const char* file;
        int number;
        int exitCode;
        std::string console;  // the last line of the console's report
        std::string errors;
    } cases[] = {
        // A full disk: the write's own error, though the report's number is 101.
        {"write", "Zatreel.ZAT", ENOSPC, 101, "Runtime error 101 at write Zatreel.ZAT.\r\n",
         "zat: Zatreel.ZAT: cannot write Zatreel.ZAT: No space left on device\n"},
        {"write", "Zatreel.TM~", ENOSPC, 101, "Runtime error 101 at write Zatreel.TM~.\r\n",
         "zat: Zatreel.ZAT: cannot write Zatreel.TM~: No space left on device\n"},
        // A write that stored fewer bytes and the system said nothing of why.
        {"write", "Zatreel.ZAT", 0, 101, "Runtime error 101 at write Zatreel.ZAT.\r\n",
         "zat: Zatreel.ZAT: cannot write Zatreel.ZAT: the write stored fewer bytes than asked\n"},
        {"sync", "Zatreel.TM~", EIO, 5, "Runtime error 5 at sync Zatreel.TM~.\r\n",
         "zat: Zatreel.ZAT: cannot sync Zatreel.TM~: Input/output error\n"},
        {"rename", "Zatreel.TMP", EACCES, 13, "Runtime error 13 at rename Zatreel.TMP.\r\n",
         "zat: Zatreel.ZAT: cannot rename Zatreel.TMP: Permission denied\n"},
        // The lock file that cannot be made, and the lock on it.
        {"create", "Zatreel.LCK", EACCES, 13, "Runtime error 13 at create Zatreel.LCK.\r\n",
         "zat: Zatreel.ZAT: cannot create Zatreel.LCK: Permission denied\n"},
        {"lock", "Zatreel.LCK", EIO, 5, "Runtime error 5 at lock Zatreel.LCK.\r\n",
         "zat: Zatreel.ZAT: cannot lock Zatreel.LCK: Input/output error\n"},
        // A share that takes no locks: said in words, a stop with a message.
        {"lock", "Zatreel.LCK", ENOLCK, 99, "cannot lock Zatreel.LCK: No locks available" + refused + "\r\n",
         "zat: Zatreel.ZAT: cannot lock Zatreel.LCK: No locks available" + refused + "\n"},
        {"lock", "Zatreel.LCK", EOPNOTSUPP, 99, "cannot lock Zatreel.LCK: Operation not supported" + refused + "\r\n",
         "zat: Zatreel.ZAT: cannot lock Zatreel.LCK: Operation not supported" + refused + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        FailedRun run = RunTurnTwoFailing(c.operation, c.file, c.number, {"/Wgame1"});
        EXPECT_EQ(run.result.exitCode, c.exitCode);
        EXPECT_EQ(LastLine(run.result.output), c.console) << run.result.output;
        EXPECT_EQ(run.errors, c.errors);
        // Nothing was recorded, whatever was said.
        EXPECT_EQ(ReadWholeFile("Zatreel.ZAT"), run.movieBefore);
    }
}

TEST_F(RecorderMessagesTest, ABriefRunsFailureIsItsOneLineOnStandardErrorOnly) {
    FailedRun full = RunTurnTwoFailing("write", "Zatreel.ZAT", ENOSPC, {"--brief", "/Wgame1"});
    EXPECT_EQ(full.result.exitCode, 101);
    EXPECT_EQ(full.result.output, "Zatreel.ZAT: Runtime error 101 at write Zatreel.ZAT.\n");
    EXPECT_EQ(full.errors, full.result.output);

    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    FailedRun share = RunTurnTwoFailing("lock", "Zatreel.LCK", ENOLCK, {"--brief", "/Wgame1"});
    EXPECT_EQ(share.result.exitCode, 99);
    const std::string line =
        "Zatreel.ZAT: cannot lock Zatreel.LCK: No locks available; the movie's folder is on a share without a "
        "lock service\n";
    EXPECT_EQ(share.result.output, line);
    EXPECT_EQ(share.errors, line);
}

struct ProgramRun {
    int exitCode = -1;
    std::string errors;
};

// The program with its standard output sent away, as a host's script may.
ProgramRun RunZatToNowhere(const std::string& arguments) {
    const std::string command = std::string("'") + ZAT_PROGRAM + "' " + arguments + " > /dev/null 2> stderr.bin";
    const int status = std::system(command.c_str());
    ProgramRun run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.errors = ReadWholeFile("stderr.bin");
    fs::remove("stderr.bin");
    return run;
}

TEST_F(RecorderMessagesTest, StandardOutputSentAwayStillLeavesTheFailuresLine) {
    WriteGameTurn("game1", 1, 1);
    ProgramRun recorded = RunZatToNowhere("/Wgame1 game1");
    EXPECT_EQ(recorded.exitCode, 0);
    EXPECT_EQ(recorded.errors, "");

    const struct {
        const char* what;
        void (*setUp)();
        const char* arguments;
        int exitCode;
        const char* errors;
    } cases[] = {
        {"a short file", [] { fs::resize_file("game1/Ship.hst", 1000); }, "/Wgame1 game1", 100,
         "zat: game1.ZAT: cannot read game1\\Ship.hst: the file ends before the bytes that were to be read\n"},
        {"a missing file", [] { fs::remove("game1/Mines.hst"); }, "/Wgame1 game1", 99,
         "zat: game1.ZAT: Missing file: game1\\Mines.hst Please refer to the the docs for more information.\n"},
        // The usage that follows the message is not part of it.
        {"no work directory", [] {}, "/Wnowhere game1", 99,
         "zat: game1.ZAT: Unable to find work directory: nowhere\\!\n"},
        {"a folder for a file", [] { fs::create_directory("game2.TMP"); }, "/Wgame1 game2", 99,
         "zat: game2.ZAT: Not a regular file: game2.TMP\n"},
        // Help is no failure: it ends the run before the movie is named.
        {"help", [] {}, "/?", 99, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteGameTurn("game1", 1, 2);
        c.setUp();
        ProgramRun run = RunZatToNowhere(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.errors, c.errors);
    }
}

}  // namespace
