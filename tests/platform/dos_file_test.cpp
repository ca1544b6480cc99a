/*
 * Checks how DOS-style names find files on a case-sensitive disk, and what happens when an
 * operation fails. The tests work in a scratch folder against which relative names resolve: plain
 * helpers write the files, the Dos calls reach them under other spellings, and the helpers read
 * the result back. Failures show in two ways: some calls end the run with a runtime error, which
 * RunCapturingExit turns into an exit code and output, while the Try calls return false. Some
 * failures come from the system, others from a hook that the tests set back to nullptr afterwards.
 */
#include "dos_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "test_support.h"

namespace fs = std::filesystem;

class DosFileTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

TEST_F(DosFileTest, EverySpellingOfANameReachesTheSameFile) {
    fs::create_directory("Game1");
    WriteWholeFile("Game1/XYPLAN.HST", "abc");
    for (const char* name :
         {"game1\\xyplan.HST", "GAME1\\XYPLAN.hst", "Game1/XYPLAN.HST", "c:game1\\Xyplan.Hst", "C:GAME1/xyplan.hst"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DosFileOpenable(name, DosAccess::READ_ONLY));
        // The host path takes the spelling found on disk, with forward slashes and without the
        // drive letter.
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
    // One entry proves that no second file appeared beside the old one. The read below uses the
    // old spelling, which the replaced file keeps, and finds 3 bytes where 12 stood.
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
    // This stops 4470 bytes short of the end, so DosEof must still be false; the next read takes
    // exactly the rest.
    DosRead(file, got.data(), 65530);
    EXPECT_FALSE(DosEof(file));
    DosRead(file, got.data() + 65530, bytes.size() - 65530);
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(DosEof(file));
    DosSeek(file, 3);
    unsigned char b = 0;
    DosRead(file, &b, 1);
    // Byte 3 was written as 3 * 7 = 21, so the seek must also discard whatever was buffered near
    // the end.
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
    // Static, so that the lambdas can use it without a capture and the loop can close it after
    // each run.
    static DosFile file;
    const Case cases[] = {
        {"open of a missing file", [] { DosOpen(file, "game1\\Mines.hst", DosAccess::READ_ONLY); }, 2,
         "Runtime error 2 at open game1\\Mines.hst.\r\n"},
        {"short read",
         [] {
             DosOpen(file, "short.HST", DosAccess::READ_ONLY);
             // One byte more than the file's five, so the read comes up short. That is reported as
             // 100, whereas the missing file gives the system's own ENOENT, 2. Both reports repeat
             // the name as the caller spelled it, not as it is on disk.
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
    // The operation is compared first, so creating the file does not advance the count and only
    // the first write fails. The counter is static because the lambda captures nothing, and it is
    // set to 0 above in case the test runs again in the same process.
    SetDosFaultHook([](std::string_view operation, std::string_view) { return operation == "write" && ++calls == 1; });
    DosFile file;
    DosCreate(file, "a.tmp");
    EXPECT_FALSE(DosTryWrite(file, "xyz", 3));  // the first write fails
    EXPECT_TRUE(DosTryWrite(file, "xyz", 3));
    DosClose(file);
    EXPECT_TRUE(DosTryRename("A.TMP", "b.dat"));
    SetDosFaultHook(nullptr);
    EXPECT_EQ(ReadWholeFile("b.dat"), "xyz");
    EXPECT_FALSE(fs::exists("a.tmp"));
}

TEST_F(DosFileTest, LargeReadsGoPastTheReadAheadAndSmallOnesUseIt) {
    std::string bytes(200000, '\0');
    // i * 13 alone repeats every 256 bytes; adding i / 251 breaks that period, so a block copied
    // from the wrong offset shows up as a difference.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 251);
    WriteWholeFile("Ship.hst", bytes);
    DosFile file;
    DosOpen(file, "ship.HST", DosAccess::READ_ONLY);
    std::string got(bytes.size(), '\0');
    DosRead(file, got.data(), 10);              // fills the read-ahead
    DosRead(file, got.data() + 10, 150000);     // the read-ahead first, the rest straight
    // 10 + 150000 + 49990 = 200000, so the three reads end exactly at the end of the file.
    DosRead(file, got.data() + 150010, 49990);  // small again
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(DosEof(file));
    DosSeek(file, 100);
    std::string again(100000, '\0');
    EXPECT_EQ(DosReadUpTo(file, again.data(), again.size()), again.size());
    EXPECT_EQ(again, bytes.substr(100, 100000));
    DosSeek(file, 150000);
    std::string tail(70000, '\0');
    // Only 200000 - 150000 = 50000 bytes are left of the 70000 asked for. DosReadUpTo returns that
    // count, where DosRead would end the run.
    EXPECT_EQ(DosReadUpTo(file, tail.data(), tail.size()), 50000u);
    EXPECT_EQ(tail.substr(0, 50000), bytes.substr(150000));
    DosClose(file);
}

TEST_F(DosFileTest, TryVariantsReportInsteadOfEndingTheProgram) {
    DosFile file;
    EXPECT_FALSE(DosTryCreate(file, "nowhere\\game1.TM~"));
    // A failed create must leave no descriptor behind in the file object.
    EXPECT_EQ(file.fd, -1);
    EXPECT_TRUE(DosTryCreate(file, "game1.TM~"));
    DosClose(file);
    EXPECT_TRUE(DosTryRemove("GAME1.tm~"));
    EXPECT_FALSE(fs::exists("game1.TM~"));
    EXPECT_TRUE(DosTryRemove("game1.TM~"));  // gone already: nothing to do
}

TEST_F(DosFileTest, AbsolutePathsWhoseFolderExistsAreNoOptions) {
    fs::create_directory("movies");
    const std::string folder = scratch.path().string();
    struct Case {
        std::string argument;
        bool option;
    };
    // A leading slash alone does not decide it. /W, in either case, stays an option even when a
    // path with more slashes follows it directly, while other arguments with a second slash are
    // paths, whether or not their folder exists.
    const Case cases[] = {
        {"/P", true},
        {"/Mines", true},
        {"/", true},
        {"/W" + folder + "/movies", true},
        {folder + "/movies/game1", false},
        {folder + "/MOVIES/game1", false},
        {folder + "/nowhere/game1", false},  // a path all the same: no option holds a second "/"
        {"/nowhere/game1", false},
        {"/w/srv/game1", true},
        {"game1", false},
        {"movies/game1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DosArgumentIsOption(c.argument), c.option) << c.argument;
}

TEST_F(DosFileTest, AFileIsThereWhateverAccessItAllows) {
    fs::create_directory("Movies");
    WriteWholeFile("Movies/Game1.ZAT", "movie");
    fs::permissions("Movies/Game1.ZAT", fs::perms::none);
    EXPECT_TRUE(DosFileThere("movies\\GAME1.zat"));
    // Root opens it all the same; for anyone else it is there, and opening
    // it fails with its error, never as an absence.
    if (geteuid() != 0) {
        // Openable here means that the file is found, not that its permissions allow reading. The
        // refusal appears only at the open, as 13, which is EACCES.
        EXPECT_TRUE(DosFileOpenable("movies\\GAME1.zat", DosAccess::READ_ONLY));
        RunResult r = RunCapturingExit([] {
            DosFile file;
            DosOpen(file, "movies\\GAME1.zat", DosAccess::READ_ONLY);
        });
        EXPECT_EQ(r.exitCode, 13);
        EXPECT_EQ(r.output, "Runtime error 13 at open movies\\GAME1.zat.\r\n");
    }
    EXPECT_FALSE(DosFileThere("movies\\game2.zat"));
    // A folder of that name exists, but a folder does not count as a file.
    EXPECT_FALSE(DosFileThere("MOVIES"));
    fs::permissions("Movies/Game1.ZAT", fs::perms::owner_all);
}

// A name is absent only when the system says so: a look-up or a listing
// that fails for any other reason is an error, whether the system or a
// fault gives it, and a new file is never put where one may be.
TEST_F(DosFileTest, ALookUpThatFailsIsAnErrorNeverAnAbsence) {
    WriteWholeFile("game1.ZAT", "movie");
    fs::create_directory_symlink("loop", "loop");  // every look through it fails with ELOOP
    struct Case {
        const char* what;
        std::function<void()> ask;
        const char* faultedOperation;  // nullptr: the system fails by itself
        const char* report;
    };
    // The spelling picks the path taken: "Game1.zat" differs from the name on disk, so finding it
    // needs a listing of the folder, and the fault there is still reported as a failed look-up of
    // the name. In the "twins" report the first dot is the current folder and the second ends the
    // sentence.
    const Case cases[] = {
        {"there", [] { DosFileThere("game1.ZAT"); }, "look up", "Runtime error 5 at look up game1.ZAT.\r\n"},
        {"kind", [] { DosEntryKindOf("GAME1.zat"); }, "look up", "Runtime error 5 at look up GAME1.zat.\r\n"},
        {"openable", [] { DosFileOpenable("game1.zat", DosAccess::READ_ONLY); }, "look up",
         "Runtime error 5 at look up game1.zat.\r\n"},
        {"listed", [] { DosFileThere("Game1.zat"); }, "list", "Runtime error 5 at look up Game1.zat.\r\n"},
        {"twins", [] { DosCaseTwins("game1.ZAT"); }, "list", "Runtime error 5 at list ..\r\n"},
        {"loop", [] { DosFileThere("loop/game1.ZAT"); }, nullptr, "Runtime error 40 at look up loop/game1.ZAT.\r\n"},
        {"loop folder", [] { DosFolderExists("loop/movies"); }, nullptr,
         "Runtime error 40 at look up loop/movies.\r\n"},
    };
    // Static, so that the hook can read it without a capture; the loop sets it before each run.
    static const char* faulted = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        faulted = c.faultedOperation;
        SetDosFaultHook(
            [](std::string_view operation, std::string_view) { return faulted != nullptr && operation == faulted; });
        RunResult r = RunCapturingExit(c.ask);
        // The hook is removed before the next case, and the checks after the loop need the
        // system's real answers.
        SetDosFaultHook(nullptr);
        EXPECT_EQ(r.output, c.report);
        // An injected fault reports EIO, 5; the looping link gives the system's own ELOOP, 40.
        EXPECT_EQ(r.exitCode, c.faultedOperation != nullptr ? EIO : ELOOP);
    }
    DosEntryKind kind = DosEntryKind::ABSENT;
    // The Try form returns false and leaves the reason in errno, so a failure cannot be mistaken
    // for the ABSENT that kind starts with.
    EXPECT_FALSE(DosTryEntryKind("loop/game1.ZAT", kind));
    EXPECT_EQ(errno, ELOOP);
    // What the system says is not there is absent, also past a file that is no folder.
    EXPECT_FALSE(DosFileThere("game2.ZAT"));
    EXPECT_FALSE(DosFileThere("game1.ZAT/game2.ZAT"));
    EXPECT_EQ(DosEntryKindOf("nowhere/game1.ZAT"), DosEntryKind::ABSENT);
}

TEST_F(DosFileTest, ARenameThatMustNotReplaceLeavesWhatIsThere) {
    WriteWholeFile("game1.ZA~", "new movie");
    WriteWholeFile("game1.ZAT", "years of turns");
    fs::create_symlink("nowhere", "game2.ZAT");  // a link to nothing is a name taken all the same
    // The first name is taken only when case is ignored: the file on disk is game1.ZAT.
    for (const char* taken : {"GAME1.zat", "game2.ZAT"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(DosTryRenameNoReplace("game1.ZA~", taken));
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(ReadWholeFile("game1.ZAT"), "years of turns");
    EXPECT_TRUE(fs::is_symlink("game2.ZAT"));
    // This also shows that the two refused renames left their source in place, since it is the
    // same file that moves now.
    EXPECT_TRUE(DosTryRenameNoReplace("game1.ZA~", "game3.ZAT"));
    EXPECT_EQ(ReadWholeFile("game3.ZAT"), "new movie");
    EXPECT_FALSE(fs::exists("game1.ZA~"));
}
