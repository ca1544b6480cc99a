// The turns of a movie that count are those of runs of zat that completed:
// bytes past them that an unfinished run left (here: the zeros a power cut
// leaves where the system kept the movie's new size without its data) are
// left out by every command, which says so, and zat's next run removes them
// and records its turn once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "test_support.h"
#include "tool_run.h"
#include "zatplay_page_files.h"

namespace fs = std::filesystem;

namespace {

class CommittedTurnsTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<ScratchFolder>(); }
    void TearDown() override { folder_.reset(); }
    std::unique_ptr<ScratchFolder> folder_;
};

TEST_F(CommittedTurnsTest, ZerosPastTheLastRecordedTurnAreNoTurnsForAnyCommand) {
    ASSERT_TRUE(RecordSampleTurns("whole", 1, 5));
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 4));
    const std::string four = ReadWholeFile("game1.ZAT");
    fs::create_directory("clean");
    WriteWholeFile("clean/game1.ZAT", four);  // nothing beside it: the whole file counts
    WriteWholeFile("game1.ZAT", four + std::string(253, '\0'));

    ToolRun check = RunTool("check game1.ZAT");
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.out, "game1.ZAT: whole, 4 turns; 253 bytes of an unfinished run after turn 4, which are no turn\n");
    ToolRun json = RunTool("check --json game1.ZAT");
    const auto line = nlohmann::json::parse(json.out);
    EXPECT_EQ(line["turns"], 4);
    EXPECT_EQ(line["unfinished_bytes"], 253);
    ToolRun info = RunTool("info game1.ZAT");
    EXPECT_NE(info.out.find("Unfinished: 253 bytes of an unfinished run after turn 4, left out\n"), std::string::npos)
        << info.out;

    ToolRun salvage = RunTool("salvage game1.ZAT saved.ZAT");
    EXPECT_EQ(salvage.exitCode, 0) << salvage.err;
    EXPECT_EQ(ReadWholeFile("saved.ZAT"), four);

    // The player plays the counted turns: the pictures of the last turn are
    // those of the movie without the zeros.
    ToolRun frame = RunTool("frame --turn 4 game1.ZAT four.png");
    EXPECT_EQ(frame.exitCode, 0) << frame.err;
    EXPECT_EQ(frame.err, "zattool: game1.ZAT: 253 bytes of an unfinished run after turn 4, left out\n");
    ASSERT_EQ(RunTool("frame --turn 4 clean/game1.ZAT clean.png").exitCode, 0);
    EXPECT_EQ(ReadWholeFile("four.png"), ReadWholeFile("clean.png"));
    EXPECT_EQ(RunTool("frame --turn 5 game1.ZAT five.png").exitCode, 1);

    fs::create_directory("page");
    for (const char* file : ZATPLAY_PAGE_FILES) WriteWholeFile(std::string("page/") + file, file);
    ToolRun publish = RunTool("publish --page-dir page site game1.ZAT");
    EXPECT_EQ(publish.exitCode, 0) << publish.err;
    EXPECT_EQ(ReadWholeFile("site/game1.ZAT"), four);

    ToolRun restore = RunTool("restore-state --force game1.ZAT");
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(restore.out.rfind("game1.TMP: rebuilt from the 4 turns of game1.ZAT, recording planets, ships, "
                                "minefields (left out: 253 bytes of an unfinished run after turn 4)",
                                0),
              0u)
        << restore.out;

    // zat's next run takes the zeros back and records turn 5 once.
    ASSERT_TRUE(RecordSampleTurns("game1", 5, 5));
    EXPECT_EQ(ReadWholeFile("game1.ZAT"), ReadWholeFile("whole.ZAT"));
    EXPECT_EQ(RunTool("check game1.ZAT").out, "game1.ZAT: whole, 5 turns\n");
}

// zat's run on a movie whose state file is lost names the fix on standard
// error; run as named, it rebuilds the state file with the host files of
// the last turn, and the host's batch repeating that turn records nothing.
// Without --host, a run on those files is a turn of its own, as told.
TEST_F(CommittedTurnsTest, TheFixThatZatNamesForALostStateFileRecordsEveryTurnOnce) {
    ASSERT_TRUE(RecordSampleTurns("whole", 1, 5));
    for (bool withHost : {true, false}) {
        SCOPED_TRACE(withHost ? "as zat names it" : "without --host");
        fs::remove("game1.ZAT");
        fs::remove("game1.TMP");
        ASSERT_TRUE(RecordSampleTurns("game1", 1, 3));
        const std::string three = ReadWholeFile("game1.ZAT");
        fs::remove("game1.TMP");
        const std::string zat = std::string("'") + ZAT_PROGRAM + "' /Whost game1 > out.txt 2> err.txt";
        EXPECT_NE(std::system(zat.c_str()), 0);
        const std::string err = ReadWholeFile("err.txt");
        const std::string named = "\"zattool restore-state --host host game1.ZAT\"";
        ASSERT_NE(err.find(named), std::string::npos) << err;
        ToolRun restore = RunTool(withHost ? "restore-state --host host game1.ZAT" : "restore-state game1.ZAT");
        ASSERT_EQ(restore.exitCode, 0) << restore.err;
        ASSERT_TRUE(RecordHostTurn("game1"));  // the host's batch repeats the last turn's run
        if (!withHost) {
            EXPECT_EQ(ReadWholeFile("game1.ZAT"), three + std::string(1, '\0'));
            continue;
        }
        EXPECT_EQ(ReadWholeFile("game1.ZAT"), three);
        ASSERT_TRUE(RecordSampleTurns("game1", 4, 5));
        EXPECT_EQ(ReadWholeFile("game1.ZAT"), ReadWholeFile("whole.ZAT"));
    }
}

}  // namespace
