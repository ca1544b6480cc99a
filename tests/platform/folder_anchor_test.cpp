// A folder anchored by the file layer keeps every name in it: renamed
// away and replaced by another folder, or reached through a link that is
// pointed elsewhere, the folder opened goes on getting its names, and the
// other folder sees none of them. Names elsewhere go by their path.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using FolderFiles = std::map<std::string, std::string>;

FolderFiles FilesIn(const fs::path& folder) {
    FolderFiles files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    }
    return files;
}

void WriteFiles(const fs::path& folder, const FolderFiles& files) {
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) WriteWholeFile(folder / name, bytes);
}

std::string ReadAll(std::string_view dosName) {
    DosFile file;
    DosOpen(file, dosName, DosAccess::READ_ONLY);
    std::string bytes(DosFileSize(file), '\0');
    DosRead(file, bytes.data(), bytes.size());
    DosClose(file);
    return bytes;
}

// How the folder at games/g1 becomes another one while it is anchored.
struct Swap {
    const char* what;
    void (*make)();  // games/g1 as it is before, the folder `before`
    void (*swap)();  // the folder `other` at games/g1 from then on
    const char* before;
    const char* held;  // where the folder `before` is after the swap
    const char* other;
};

const Swap SWAPS[] = {
    {"renamed away and replaced",
     [] {
         fs::create_directories("games/g1");
         fs::create_directory("other");
     },
     [] {
         fs::rename("games/g1", "games/g1.old");
         fs::rename("other", "games/g1");
     },
     "games/g1", "games/g1.old", "other"},
    {"a link pointed elsewhere",
     [] {
         fs::create_directories("games");
         fs::create_directory("mine");
         fs::create_directory("theirs");
         fs::create_directory_symlink("../mine", "games/g1");
     },
     [] {
         fs::remove("games/g1");
         fs::create_directory_symlink("../theirs", "games/g1");
     },
     "mine", "mine", "theirs"},
};

const FolderFiles HELD_BEFORE = {{"Game1.ZAT", "mine"}, {"game1.TMP", "state"}};
// The other game's files, spelled otherwise and with two names of one
// file in different case: a name that reached them would show it.
const FolderFiles OTHER = {{"GAME1.ZAT", "theirs"}, {"game1.TMP", "their state"}, {"GAME1.tmp", "twin"}};

TEST(FolderAnchorTest, EveryNameInTheAnchoredFolderReachesTheFolderOpened) {
    for (const Swap& s : SWAPS) {
        for (bool remembered : {false, true}) {
            SCOPED_TRACE(std::string(s.what) + (remembered ? ", folders remembered" : ""));
            ScratchFolder scratch;
            s.make();
            WriteFiles(s.before, HELD_BEFORE);
            WriteFiles(s.other, OTHER);
            DosRememberFolders(remembered);
            {
                // Spelled in another case than the folders are: "GAMES\g1"
                // is the anchoring name's spelling, "games/g1" the host path.
                DosFolderAnchor anchor("GAMES\\g1\\game1");
                s.swap();
                EXPECT_TRUE(DosFileThere("games\\G1\\game1.zat"));
                EXPECT_EQ(DosEntryKindOf("GAMES\\g1\\game1.ZA~"), DosEntryKind::ABSENT);
                EXPECT_EQ(DosHostPath("GAMES\\g1\\game1.zat"), "games/g1/Game1.ZAT");
                EXPECT_EQ(ReadAll("c:games/g1/GAME1.zat"), "mine");
                EXPECT_TRUE(DosCaseTwins("GAMES\\g1\\game1.TMP").empty());

                DosFile file;
                ASSERT_TRUE(DosTryCreate(file, "GAMES\\g1\\game1.TM~"));
                DosWrite(file, "new", 3);
                EXPECT_TRUE(DosTrySync(file));
                DosClose(file);
                EXPECT_TRUE(DosTryRename("GAMES\\g1\\game1.TM~", "GAMES\\g1\\game1.TMP"));
                EXPECT_TRUE(DosTrySyncFolderOf("GAMES\\g1\\game1.TMP"));

                DosFile lock;
                EXPECT_EQ(DosLock(lock, "GAMES\\g1\\game1.LCK", 0), DosLockResult::LOCKED);
                DosRelease(lock);

                ASSERT_TRUE(DosTryCreateNew(file, "games/g1/game1.ZA~"));
                DosClose(file);
                EXPECT_FALSE(DosTryRenameNoReplace("games/g1/game1.ZA~", "GAMES\\g1\\game1.ZAT"));
                EXPECT_EQ(errno, EEXIST);
                EXPECT_TRUE(DosTryRenameNoReplace("games/g1/game1.ZA~", "GAMES\\g1\\game2.ZAT"));
                EXPECT_TRUE(DosFileThere("GAMES\\g1\\game2.ZAT"));
                DosRemoveIfPresent("GAMES\\g1\\game2.ZAT");
                EXPECT_TRUE(DosTryRemove("GAMES\\g1\\game2.ZAT"));
            }
            DosRememberFolders(false);
            const FolderFiles heldAfter = {{"Game1.ZAT", "mine"}, {"game1.TMP", "new"}, {"game1.LCK", ""}};
            EXPECT_EQ(FilesIn(s.held), heldAfter);
            EXPECT_EQ(FilesIn("games/g1"), OTHER);
        }
    }
}

TEST(FolderAnchorTest, NamesElsewhereAndAfterTheAnchorGoByTheirPath) {
    const Swap& s = SWAPS[0];
    ScratchFolder scratch;
    s.make();
    WriteFiles(s.before, HELD_BEFORE);
    WriteFiles(s.other, OTHER);
    WriteFiles("host", {{"XYPLAN.HST", "turn 1"}});
    WriteFiles("host2", {{"XYPLAN.HST", "turn 2"}});
    try {
        DosFolderAnchor anchor("games\\g1\\game1");
        s.swap();
        // The work directory, replaced too: read where its path leads now.
        fs::rename("host", "host.old");
        fs::rename("host2", "host");
        EXPECT_EQ(ReadAll("HOST\\xyplan.hst"), "turn 2");
        // The folder the run started in is another than the anchored one.
        DosFile file;
        DosCreate(file, "notes.txt");
        DosClose(file);
        EXPECT_TRUE(fs::exists("notes.txt"));
        // Below the anchored folder, the walk goes on from it.
        fs::create_directory("games/g1.old/sub");
        DosCreate(file, "games\\g1\\SUB\\x");
        DosClose(file);
        EXPECT_TRUE(fs::exists("games/g1.old/sub/x"));
        EXPECT_EQ(ReadAll("games\\g1\\game1.zat"), "mine");
        throw ProgramExited{0};  // a run in-process ends by an exception
    } catch (const ProgramExited&) {}
    // Let go of as the run unwinds: the path reaches the folder there now.
    EXPECT_EQ(ReadAll("games\\g1\\game1.zat"), "theirs");
    DosFile file;
    DosCreate(file, "games\\g1\\game1.LCK");
    DosClose(file);
    EXPECT_TRUE(fs::exists("games/g1/game1.LCK"));
    EXPECT_FALSE(fs::exists("games/g1.old/game1.LCK"));
}

// A remembered folder is listed once, also through the anchor, and its
// listing follows the names that the program itself makes, renames and
// removes there: each is found in the spelling it has.
TEST(FolderAnchorTest, ARememberedFolderIsListedOnceAndKeptTrue) {
    for (bool anchored : {false, true}) {
        SCOPED_TRACE(anchored ? "anchored" : "by path");
        ScratchFolder scratch;
        WriteFiles("games/g1", HELD_BEFORE);
        static int listings = 0;
        listings = 0;
        SetDosFaultHook([](std::string_view operation, std::string_view name) {
            if (operation == "list" && name == "games/g1") ++listings;
            return false;
        });
        DosRememberFolders(true);
        {
            std::optional<DosFolderAnchor> anchor;
            if (anchored) anchor.emplace("games\\g1\\game1");
            EXPECT_EQ(DosHostPath("games\\g1\\GAME1.zat"), "games/g1/Game1.ZAT");
            DosFile file;
            DosCreate(file, "games\\g1\\Game1.TM~");
            DosClose(file);
            EXPECT_EQ(DosHostPath("games\\g1\\game1.tm~"), "games/g1/Game1.TM~");
            EXPECT_TRUE(DosTryRename("games\\g1\\GAME1.tm~", "games\\g1\\New.TMP"));
            EXPECT_EQ(DosHostPath("games\\g1\\game1.tm~"), "games/g1/game1.tm~");
            EXPECT_EQ(DosHostPath("games\\g1\\NEW.tmp"), "games/g1/New.TMP");
            DosFile lock;
            EXPECT_EQ(DosLock(lock, "games\\g1\\Game1.LCK", 0), DosLockResult::LOCKED);
            DosRelease(lock);
            EXPECT_EQ(DosHostPath("games\\g1\\GAME1.lck"), "games/g1/Game1.LCK");
            EXPECT_TRUE(DosTryRemove("games\\g1\\new.tmp"));
            EXPECT_EQ(DosHostPath("games\\g1\\NEW.tmp"), "games/g1/NEW.tmp");
            EXPECT_TRUE(DosCaseTwins("games\\g1\\game1.tmp").empty());
            // A name that another program makes meanwhile counts once the
            // folder's listing is forgotten, and not before.
            WriteFiles("games/g1", {{"Other.DAT", "theirs"}});
            EXPECT_EQ(DosHostPath("games\\g1\\OTHER.dat"), "games/g1/OTHER.dat");
            DosForgetFolderOf(DosHostPath("games\\g1\\game1.zat"));
            EXPECT_EQ(DosHostPath("games\\g1\\OTHER.dat"), "games/g1/Other.DAT");
        }
        DosRememberFolders(false);
        SetDosFaultHook(nullptr);
        EXPECT_EQ(listings, 2);
        const FolderFiles after = {
            {"Game1.ZAT", "mine"}, {"game1.TMP", "state"}, {"Game1.LCK", ""}, {"Other.DAT", "theirs"}};
        EXPECT_EQ(FilesIn("games/g1"), after);
    }
}

TEST(FolderAnchorTest, AFolderThatCannotBeOpenedIsAnError) {
    ScratchFolder scratch;
    WriteWholeFile("notes.txt", "");
    fs::create_directories("games/g1");
    struct Case {
        const char* name;
        bool faulted;  // the fault hook fails the open
        int code;
        const char* report;
    };
    const Case cases[] = {
        {"nowhere\\game1", false, ENOENT, "Runtime error 2 at open nowhere.\r\n"},
        {"notes.txt\\game1", false, ENOTDIR, "Runtime error 20 at open notes.txt.\r\n"},
        {"games\\g1\\game1", true, EIO, "Runtime error 5 at open games\\g1.\r\n"},
        {"game1", true, EIO, "Runtime error 5 at open ..\r\n"},
        {"c:\\game1", true, EIO, "Runtime error 5 at open c:\\.\r\n"},
    };
    static bool faulted = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faulted = c.faulted;
        SetDosFaultHook([](std::string_view operation, std::string_view) { return faulted && operation == "open"; });
        RunResult r = RunCapturingExit([&] { DosAnchorFolder(c.name); });
        errno = 0;
        EXPECT_FALSE(DosTryAnchorFolder(c.name));
        EXPECT_EQ(errno, c.code);
        SetDosFaultHook(nullptr);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_EQ(r.output, c.report);
    }
    // Nothing anchored: names go by their path.
    EXPECT_TRUE(DosFolderExists("GAMES\\G1"));
}

}  // namespace
