// A host's script that rotates a game's folder while zat records (games/g1
// to games/g1.old, another game's folder put at games/g1) never makes the
// run write into the other game's folder: the run holds the folder it
// locked, records its turn there whole, and the other folder is left as it
// was. The rotation is made at a chosen moment of the run by the file
// layer's fault hook, which is asked before each operation.
#include <filesystem>
#include <map>
#include <string>

#include "fault_scope.h"
#include "recorder_fixture.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    }
    return files;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Records turns 1 .. turns of a game of the seed into folder/game1, from
// the host files in host.
void RecordTurns(const fs::path& folder, const fs::path& host, std::uint32_t seed, int turns) {
    fs::create_directories(folder);
    for (int turn = 1; turn <= turns; ++turn) {
        WriteGameTurn(host, seed, turn);
        ASSERT_EQ(RunZat({"/W" + host.string(), (folder / "game1").string()}).exitCode, 0);
    }
}

// This file's tests, as a suite of their own for ctest -R.
class RecorderMovedFolderTest : public RecorderTest {};

TEST_F(RecorderMovedFolderTest, AFolderRotatedDuringTheRunKeepsTheRunsFilesAndTheOtherIsUntouched) {
    struct Case {
        int turnsBefore;  // 0: the run starts the movie
        const char* operation;
        const char* nameEnd;  // the rotation comes as the run is about to do this to the name
    };
    const Case cases[] = {
        {0, "create", ".LCK"}, {0, "create", ".ZA~"}, {0, "rename", ".ZAT"}, {0, "sync", ".TMP"},
        {2, "create", ".LCK"}, {2, "open", ".ZAT"},   {2, "create", ".TM~"}, {2, "rename", ".TMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.nameEnd + " of turn " + std::to_string(c.turnsBefore + 1));
        fs::remove_all("games");
        fs::remove_all("reference");
        fs::remove_all("other");
        fs::create_directories("games/g1");
        RecordTurns("games/g1", "host", 4, c.turnsBefore);
        RecordTurns("other", "host9", 9, 2);
        const auto otherBefore = FilesIn("other");
        WriteGameTurn("host", 4, c.turnsBefore + 1);
        // What the run leaves in the folder when nothing moves it.
        fs::copy("games/g1", "reference");
        ASSERT_EQ(RunZat({"/Whost", "reference/game1"}).exitCode, 0);

        bool rotated = false;
        RunResult run;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (!rotated && operation == c.operation && EndsWith(name, c.nameEnd)) {
                    fs::rename("games/g1", "games/g1.old");
                    fs::rename("other", "games/g1");
                    rotated = true;
                }
                return false;
            });
            run = RunZat({"/Whost", "games/g1/game1"});
        }
        ASSERT_TRUE(rotated);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(FilesIn("games/g1.old") == FilesIn("reference")) << "the run's files in the folder it locked";
        EXPECT_TRUE(FilesIn("games/g1") == otherBefore) << "the other game's folder as it was";
        // The rotated game goes on in its new place.
        WriteGameTurn("host", 4, c.turnsBefore + 2);
        RunResult next = RunZat({"/Whost", "games/g1.old/game1"});
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(ReadMovie("games/g1.old/game1.ZAT").turns, c.turnsBefore + 2);
    }
}

}  // namespace
