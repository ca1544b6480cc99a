// The zat program itself, as a host's batch file runs it: the bytes it
// writes to standard output and its exit codes.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "command_line.h"
#include "recorder_fixture.h"
#include "zat_version.h"

namespace fs = std::filesystem;

namespace {

// Runs the built zat program through the shell in the test's scratch folder and checks its exit
// codes and exact output bytes. RunZatProgram sends both streams to files, reads them back and
// removes them, so a test can still check that the folder is empty. The last test calls
// std::system itself, because its commands need closed streams and pipes of their own. One test
// sets the program beside the in-process RunZat to show that both print and record the same.
struct ProcessResult {
    // Stays -1 when the shell did not end by a normal exit, a value that matches none of the codes
    // the tests expect.
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Standard output goes to the file unless the arguments redirect it.
ProcessResult RunZatProgram(const std::string& arguments) {
    // The redirections stand before the arguments because the shell applies them from left to
    // right: a later "> /dev/full" or ">&-" in the arguments then wins, and stdout.bin is still
    // created but stays empty. The arguments are not quoted, so one string can carry several.
    std::string command = std::string("'") + ZAT_PROGRAM + "' > stdout.bin 2> stderr.bin " + arguments;
    int status = std::system(command.c_str());
    ProcessResult result;
    // std::system returns a wait status, not the exit code itself, so the code has to be taken out
    // with the wait macros.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.output = ReadWholeFile("stdout.bin");
    result.errors = ReadWholeFile("stderr.bin");
    fs::remove("stdout.bin");
    fs::remove("stderr.bin");
    return result;
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderProcessTest : public RecorderTest {};

TEST_F(RecorderProcessTest, TheProgramsOutputAndExitCodes) {
    ProcessResult help = RunZatProgram("/?");
    EXPECT_EQ(help.exitCode, 99);
    EXPECT_EQ(help.output, BANNER + "Option: /? : Help Me!!!\r\n" + USAGE);

    // The scratch folder holds no host files yet, which is why a run without arguments stops here;
    // with host files in the current folder it would record.
    ProcessResult empty = RunZatProgram("");
    EXPECT_EQ(empty.exitCode, 99);
    EXPECT_EQ(empty.output, BANNER + "Unable to find work directory: !\n\r\n" + USAGE);

    WriteGameTurn("game1", 1, 1);
    ProcessResult first = RunZatProgram("/Wgame1 game1");
    EXPECT_EQ(first.exitCode, 0);
    RunResult inProcess;
    {
        // The same run in-process prints the same bytes.
        fs::create_directory("again");
        fs::copy("game1", "again/game1");
        // Running inside the copy's parent lets both runs use the same relative names, which the
        // output repeats. The step back must come before the reads below, whose paths start from
        // the scratch folder.
        fs::current_path("again");
        inProcess = RunZat({"/Wgame1", "game1"});
        fs::current_path("..");
    }
    EXPECT_EQ(first.output, inProcess.output);
    EXPECT_EQ(ReadWholeFile("game1.ZAT"), ReadWholeFile("again/game1.ZAT"));

    fs::resize_file("game1/Ship.hst", 1000);
    ProcessResult shortFile = RunZatProgram("/Wgame1 game1");
    EXPECT_EQ(shortFile.exitCode, 100);
    EXPECT_EQ(shortFile.output, BANNER + "Option: /Wgame1 : Work = game1\\\r\nMovie name: game1.zat\r\n" +
                                    "Runtime error 100 at read game1\\Ship.hst.\r\n");
}

TEST_F(RecorderProcessTest, HelpAndVersionAreTheExactArgumentsAndTouchNoFile) {
    const std::string version = std::string("zat ") + ZAT_VERSION + "\n";
    struct Case {
        const char* arguments;
        std::string output;
    };
    // No game1 folder exists here, so the third row also shows that the version is printed before
    // any work folder is looked for.
    const Case cases[] = {
        {"--help", ZAT_HELP.usage},
        {"--version", version},
        {"/Wgame1 /P --version --help game1", version},
        {"--brief --help", ZAT_HELP.usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ProcessResult r = RunZatProgram(c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.errors, "");
        // Holds only because RunZatProgram has already removed its two capture files.
        EXPECT_TRUE(fs::is_empty("."));
    }
    // Anything else is a movie name, as it always was.
    for (const char* name : {"-h", "--HELP", "--help=all", "-version"}) {
        SCOPED_TRACE(name);
        ProcessResult r = RunZatProgram(std::string("'") + name + "'");
        EXPECT_EQ(r.exitCode, 99);
        EXPECT_EQ(r.output,
                  BANNER + "Movie name: " + name + ".zat\r\n" + "Unable to find work directory: !\n\r\n" + USAGE);
    }
}

TEST_F(RecorderProcessTest, HelpThatCannotBeWrittenFails) {
    // Writing to /dev/full fails for want of space, and >&- closes the stream altogether.
    for (const char* redirect : {"--help > /dev/full", "--version >&-"}) {
        SCOPED_TRACE(redirect);
        ProcessResult r = RunZatProgram(redirect);
        EXPECT_EQ(r.exitCode, 101);
        // rfind from position 0 is a test for a prefix; the reason after it is left open.
        EXPECT_EQ(r.errors.rfind("zat: standard output: ", 0), 0u) << r.errors;
    }
}

TEST_F(RecorderProcessTest, TheBriefLineOfAFailureGoesToStandardErrorToo) {
    WriteGameTurn("game1", 1, 1);
    ProcessResult recorded = RunZatProgram("--brief /Wgame1 game1");
    EXPECT_EQ(recorded.exitCode, 0);
    EXPECT_EQ(recorded.output.rfind("game1.ZAT: turn 1 recorded, ", 0), 0u) << recorded.output;
    EXPECT_EQ(recorded.errors, "");

    fs::remove("game1/Mines.hst");
    ProcessResult failed = RunZatProgram("--brief /Wgame1 game1");
    EXPECT_EQ(failed.exitCode, 99);
    const std::string line =
        "game1.ZAT: Missing file: game1\\Mines.hst Please refer to the the docs for more information.\n";
    EXPECT_EQ(failed.output, line);
    EXPECT_EQ(failed.errors, line);
}

TEST_F(RecorderProcessTest, AClosedConsoleNeverTurnsARecordedTurnIntoAFailure) {
    // Standard output closed, or a pipe whose reader has gone: the turn is
    // recorded, and the exit code says so.
    WriteGameTurn("game1", 1, 1);
    const std::string zat = std::string("'") + ZAT_PROGRAM + "' /Wgame1";
    // PIPESTATUS belongs to bash, so the pipes run under bash -c, and the backslash keeps the
    // outer shell from expanding it. Without it the exit code would be that of true or head.
    const std::string commands[] = {
        zat + " >&-",
        "bash -c \"" + zat + " | true; exit \\${PIPESTATUS[0]}\"",
        "bash -c \"" + zat + " | head -c 1 > /dev/null; exit \\${PIPESTATUS[0]}\"",
    };
    int turns = 0;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // Without new file times the second and third runs would find the turn recorded already
        // and the count below would not rise.
        RewriteHostFiles("game1");
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ReadBack back = ReadMovie("Zatreel.ZAT");
        EXPECT_TRUE(back.whole);
        EXPECT_EQ(back.turns, ++turns);
    }
}

}  // namespace
