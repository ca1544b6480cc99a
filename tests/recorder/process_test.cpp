// The zat program itself, as a host's batch file runs it: the bytes it
// writes to standard output and its exit codes.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "recorder_fixture.h"

namespace fs = std::filesystem;

namespace {

struct ProcessResult {
    int exitCode = -1;
    std::string output;
};

ProcessResult RunZatProgram(const std::string& arguments) {
    std::string command = std::string("'") + ZAT_PROGRAM + "' " + arguments + " > stdout.bin";
    int status = std::system(command.c_str());
    ProcessResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.output = ReadWholeFile("stdout.bin");
    fs::remove("stdout.bin");
    return result;
}

TEST_F(RecorderTest, TheProgramsOutputAndExitCodes) {
    ProcessResult help = RunZatProgram("/?");
    EXPECT_EQ(help.exitCode, 99);
    EXPECT_EQ(help.output, BANNER + "Option: /? : Help Me!!!\r\n" + USAGE);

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

TEST_F(RecorderTest, AClosedConsoleNeverTurnsARecordedTurnIntoAFailure) {
    // Standard output closed, or a pipe whose reader has gone: the turn is
    // recorded, and the exit code says so.
    WriteGameTurn("game1", 1, 1);
    const std::string zat = std::string("'") + ZAT_PROGRAM + "' /Wgame1";
    const std::string commands[] = {
        zat + " >&-",
        "bash -c \"" + zat + " | true; exit \\${PIPESTATUS[0]}\"",
        "bash -c \"" + zat + " | head -c 1 > /dev/null; exit \\${PIPESTATUS[0]}\"",
    };
    int turns = 0;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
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
