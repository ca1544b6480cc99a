// The tool's frame: help and version, wrong usage (exit code 2), and a
// movie that cannot be read (exit code 1, "zattool: <file>: <what>").
#include <gtest/gtest.h>

#include "test_support.h"
#include "tool_run.h"

namespace {

TEST(ZattoolUsageTest, HelpAndVersion) {
    ScratchFolder folder;
    ToolRun help = RunTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"info", "check", "salvage", "restore-state", "dump", "events", "stats"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        ToolRun commandHelp = RunTool(std::string(command) + " --help");
        EXPECT_EQ(commandHelp.exitCode, 0) << command;
        EXPECT_NE(commandHelp.out.find("MOVIE"), std::string::npos) << command;
    }
    ToolRun version = RunTool("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("zattool ", 0), 0u) << version.out;
}

TEST(ZattoolUsageTest, WrongUsageIsExitCodeTwo) {
    ScratchFolder folder;
    const char* wrong[] = {"", "frobnicate game1.ZAT", "info", "check --bogus a.ZAT"};
    for (const char* arguments : wrong) {
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.err.rfind("zattool: ", 0), 0u) << arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

TEST(ZattoolUsageTest, AMovieThatCannotBeReadIsExitCodeOne) {
    ScratchFolder folder;
    WriteWholeFile("short.ZAT", "ZAT 2.1");
    ToolRun missing = RunTool("info nothere.ZAT");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "zattool: nothere.ZAT: No such file or directory\n");
    ToolRun tooShort = RunTool("check short.ZAT");
    EXPECT_EQ(tooShort.exitCode, 1);
    EXPECT_EQ(tooShort.err.rfind("zattool: short.ZAT: not a movie", 0), 0u) << tooShort.err;
}

}  // namespace
