#include "dos_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace fs = std::filesystem;

class DosFileTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

TEST_F(DosFileTest, EverySpellingOfANameReachesTheSameFile) {
    fs::create_directory("Game1");
    WriteWholeFile("Game1/XYPLAN.HST", "abc");
    for (const char* name : {"game1\\xyplan.HST", "GAME1\\XYPLAN.hst", "Game1/XYPLAN.HST", "c:game1\\Xyplan.Hst",
                             "C:GAME1/xyplan.hst"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DosFileOpenable(name, DosAccess::READ_ONLY));
        EXPECT_EQ(DosHostPath(name), "Game1/XYPLAN.HST");
    }
    EXPECT_EQ(DosHostPath(scratch.path().string() + "\\GAME1\\xyplan.hst"),
              (scratch.path() / "Game1/XYPLAN.HST").string());
}

TEST_F(DosFileTest, CreatingReplacesAFileWhoseNameDiffersOnlyInCase) {
    WriteWholeFile("Movie1.ZAT", "old contents");
    DosFile file;
    DosCreate(file, "MOVIE1.zat");
    DosWrite(file, "new", 3);
    DosClose(file);
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ReadWholeFile("Movie1.ZAT"), "new");
}

TEST_F(DosFileTest, NewFileKeepsTheSpellingGiven) {
    DosFile file;
    DosCreate(file, "Zatreel.TMP");
    DosClose(file);
    EXPECT_TRUE(fs::exists("Zatreel.TMP"));
}

TEST_F(DosFileTest, ReadsAcrossTheReadAheadAndReportsTheEnd) {
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteWholeFile("big", bytes);
    DosFile file;
    DosOpen(file, "BIG", DosAccess::READ_ONLY);
    std::string got(bytes.size(), '\0');
    DosRead(file, got.data(), 65530);
    EXPECT_FALSE(DosEof(file));
    DosRead(file, got.data() + 65530, bytes.size() - 65530);
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(DosEof(file));
    DosSeek(file, 3);
    unsigned char b = 0;
    DosRead(file, &b, 1);
    EXPECT_EQ(b, 21);
    DosClose(file);
}

TEST_F(DosFileTest, FailuresEndTheRunWithTheRuntimeErrorReport) {
    WriteWholeFile("Short.hst", "12345");
    struct Case {
        const char* what;
        std::function<void()> body;
        int code;
        const char* output;
    };
    static DosFile file;
    const Case cases[] = {
        {"open of a missing file", [] { DosOpen(file, "game1\\Mines.hst", DosAccess::READ_ONLY); }, 2,
         "Runtime error 2 at open game1\\Mines.hst.\r\n"},
        {"short read",
         [] {
             DosOpen(file, "short.HST", DosAccess::READ_ONLY);
             char buf[6];
             DosRead(file, buf, sizeof buf);
         },
         100, "Runtime error 100 at read short.HST.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = RunCapturingExit(c.body);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_EQ(r.output, c.output);
        DosClose(file);
    }
}

TEST_F(DosFileTest, InjectedFaultsMakeWritesAndRenamesFail) {
    static int calls = 0;
    calls = 0;
    SetDosFaultHook([](std::string_view, std::string_view) { return ++calls == 2; });
    DosFile file;
    DosCreate(file, "a.tmp");                    // call 1
    EXPECT_FALSE(DosTryWrite(file, "xyz", 3));  // call 2 fails
    EXPECT_TRUE(DosTryWrite(file, "xyz", 3));   // call 3
    DosClose(file);
    EXPECT_TRUE(DosTryRename("A.TMP", "b.dat"));
    SetDosFaultHook(nullptr);
    EXPECT_EQ(ReadWholeFile("b.dat"), "xyz");
    EXPECT_FALSE(fs::exists("a.tmp"));
}
