// zattool in-process with file operations that fail or are raced where a
// test says so (the DOS file layer's fault hook): a link planted at the
// temporary name, a failed write, mode, flush, close or rename, a state
// file that appears while restore-state builds one, the movie's lock held
// by another run, the movie's folder rotated meanwhile, and a movie gone
// before the player's start-up. In each, what was at OUT stays as it was
// and no temporary file is left; a folder that cannot be flushed once OUT
// is in place is told, and OUT stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos_file.h"
#include "fault_scope.h"
#include "folder_snapshot.h"
#include "movie_lock.h"
#include "recorder_options.h"
#include "sample_movies.h"
#include "test_support.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// A run that hangs (the player waiting for a key no one sends) ends the
// test program instead of holding the suite.
struct HangGuard {
    // SIGALRM ends the program by default. The 300 seconds cover the guard's whole scope, all the
    // runs of a test together, and the destructor calls the alarm off.
    HangGuard() { alarm(300); }
    ~HangGuard() { alarm(0); }
};

// The mark may stand anywhere in the name, so the names around it don't matter.
bool IsTemporary(std::string_view name) {
    return name.find(".partial-") != std::string_view::npos;
}

struct Writer {
    std::vector<std::string> arguments;
    std::string out;
    bool replaces;  // a file at OUT is replaced (restore-state without --force never does)
};

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {{"salvage", "m.zat", "out.zat"}, "out.zat", true},
        {{"restore-state", "m.zat"}, "m.TMP", false},
        {{"restore-state", "--force", "m.zat"}, "m.TMP", true},
        {{"stats", "--chart", "out.svg", "m.zat"}, "out.svg", true},
        {{"frame", "--turn", "2", "m.zat", "out.png"}, "out.png", true},
        {{"export", "--to", "2", "m.zat", "out.gif"}, "out.gif", true},
        {{"export", "--to", "2", "m.zat", "out.webp"}, "out.webp", true},
    };
    return writers;
}

std::string Described(const std::vector<std::string>& arguments) {
    std::string text = "zattool";
    for (const std::string& argument : arguments) text += " " + argument;
    return text;
}

// The movie m.zat made, and what the writer puts at OUT without a fault
// (OUT removed again); empty when that run failed.
std::string PlainOutput(const Writer& writer) {
    ThreeTurnsAroundTheCentre().Write("m.zat");
    ToolRun plain = RunToolInProcess(writer.arguments);
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    if (plain.exitCode != 0) return {};
    std::string written = ReadWholeFile(writer.out);
    fs::remove(writer.out);
    return written;
}

TEST(OutputFaultsTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
    HangGuard guard;
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(Described(writer.arguments));
        ScratchFolder folder;
        const std::string written = PlainOutput(writer);
        ASSERT_FALSE(written.empty());

        WriteWholeFile("precious", "the link's target");
        std::string planted;
        ToolRun run;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (operation == "create" && IsTemporary(name) && planted.empty()) {
                    planted = name;
                    fs::create_symlink("precious", planted);
                }
                return false;
            });
            run = RunToolInProcess(writer.arguments);
        }
        EXPECT_EQ(run.exitCode, 0) << run.err;
        ASSERT_FALSE(planted.empty());
        EXPECT_EQ(ReadWholeFile("precious"), "the link's target");
        EXPECT_TRUE(fs::is_symlink(planted)) << "a name that is not the tool's own is left alone";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(writer.out)));
        EXPECT_TRUE(ReadWholeFile(writer.out) == written) << "the same file as without the link";
        EXPECT_EQ(TemporaryFilesIn(SnapshotFolder()), 1) << "the planted link only";
    }
}

TEST(OutputFaultsTest, AFailedWriteFlushCloseOrRenameLeavesOutAsItWas) {
    HangGuard guard;
    for (const Writer& writer : Writers()) {
        for (const char* failing : {"create", "write", "mode", "sync", "close", "rename"}) {
            // Only a file that replaces another takes its mode.
            if (failing == std::string_view("mode") && !writer.replaces) continue;
            SCOPED_TRACE(Described(writer.arguments) + ", " + failing + " fails");
            ScratchFolder folder;
            ThreeTurnsAroundTheCentre().Write("m.zat");
            WriteWholeFile("m.LCK", "");
            if (writer.replaces) WriteWholeFile(writer.out, "the file that was there");
            const FolderSnapshot before = SnapshotFolder();
            ToolRun run;
            {
                FaultScope fault([&](std::string_view operation, std::string_view name) {
                    return operation == failing && (IsTemporary(name) || name == writer.out);
                });
                run = RunToolInProcess(writer.arguments);
            }
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, "zattool: " + writer.out + ": Input/output error\n");
            EXPECT_EQ(SnapshotFolder(), before);
        }
    }
}

// Once OUT is in place, a folder that cannot be flushed is told but fails
// nothing: the command did what it was asked, and says it with exit code 0.
TEST(OutputFaultsTest, AFolderThatCannotBeFlushedIsToldAndLeavesOutInPlace) {
    HangGuard guard;
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(Described(writer.arguments));
        ScratchFolder folder;
        const std::string written = PlainOutput(writer);
        ASSERT_FALSE(written.empty());
        ToolRun run;
        {
            // The file's own flush is asked by its temporary name, the folder's by OUT.
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                return operation == "sync" && name == writer.out;
            });
            run = RunToolInProcess(writer.arguments);
        }
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "zattool: " + writer.out +
                               ": in place, but its folder could not be flushed to the disk: Input/output error\n");
        EXPECT_TRUE(ReadWholeFile(writer.out) == written);
        EXPECT_EQ(TemporaryFilesIn(SnapshotFolder()), 0);
    }
}

class RestoreStateFaultsTest : public ::testing::Test {
protected:
    // The scratch folder is a member, so it exists before SetUp records the movie into it. If the
    // recording fails, the test body does not run.
    void SetUp() override {
        ASSERT_TRUE(RecordSampleTurns("game1", 1, 3));
        // A short wait lets the cases with a held lock give up soon. The setting outlives the
        // test, so TearDown, which runs after a failure too, sets the longer wait again.
        SetMovieLockWait(100);
    }
    void TearDown() override { SetMovieLockWait(10000); }
    ScratchFolder folder;
};

TEST_F(RestoreStateFaultsTest, TheStateFileIsNeverReplacedUnaskedNorBesideARunOfZat) {
    const std::string recorded = ReadWholeFile("game1.TMP");
    const std::string taken =
        "zattool: game1.TMP: is there already; restore-state replaces a state file only with --force\n";
    struct Case {
        const char* what;
        bool force;
        bool stateThere;
        const char* failing;  // the operation on game1.TMP that the hook sees, or none
        enum { FAIL, WRITE_STATE, PROBE_LOCK, HOLD_LOCK } action;
        int exitCode;
        std::string err;  // empty: done; a prefix when it ends with "after"
        bool stateReplaced;
    };
    const Case cases[] = {
        {"the state file's look-up fails", false, true, "look up", Case::FAIL, 1,
         "zattool: game1.TMP: Input/output error\n", false},
        {"the state file's look-up fails, with --force", true, true, "look up", Case::FAIL, 1,
         "zattool: game1.TMP: Input/output error\n", false},
        {"a state file appears before the rename", false, false, "rename", Case::WRITE_STATE, 1, taken, false},
        {"with --force a state file that appears is replaced", true, false, "rename", Case::WRITE_STATE, 0, "", true},
        {"another run holds the lock", false, false, "", Case::HOLD_LOCK, 1,
         "zattool: game1.ZAT: another run of zat is recording it; gave up waiting after", false},
        {"another run holds the lock, with --force", true, true, "", Case::HOLD_LOCK, 1,
         "zattool: game1.ZAT: another run of zat is recording it; gave up waiting after", false},
        {"the lock is held from the state file's look-up", true, true, "look up", Case::PROBE_LOCK, 0, "", true},
        {"the lock is held until the state file is in place", true, true, "rename", Case::PROBE_LOCK, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stateThere) {
            WriteWholeFile("game1.TMP", recorded);
        } else {
            fs::remove("game1.TMP");
        }
        DosFile holder;
        if (c.action == Case::HOLD_LOCK) {
            ASSERT_EQ(DosLock(holder, "game1.LCK", 0), DosLockResult::LOCKED);
        }
        const FolderSnapshot before = SnapshotFolder();
        bool probed = false;
        DosLockResult probe = DosLockResult::LOCKED;
        ToolRun run;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (operation != c.failing || name != "game1.TMP") return false;
                if (c.action == Case::WRITE_STATE) WriteWholeFile("game1.TMP", "zat's own");
                if (c.action == Case::PROBE_LOCK) {
                    DosFile other;
                    probe = DosLock(other, "game1.LCK", 0);
                    DosRelease(other);
                    probed = true;
                }
                return c.action == Case::FAIL;
            });
            std::vector<std::string> arguments = {"restore-state", "game1.ZAT"};
            if (c.force) arguments.insert(arguments.begin() + 1, "--force");
            run = RunToolInProcess(arguments);
        }
        DosRelease(holder);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(c.exitCode == 0, run.err.empty()) << run.err;
        if (c.action == Case::PROBE_LOCK) {
            EXPECT_TRUE(probed);
            EXPECT_EQ(probe, DosLockResult::BUSY);
        }
        if (c.stateReplaced) {
            EXPECT_EQ(ReadWholeFile("game1.TMP").size(), STATE_FILE_SIZE + SEAL_SIZE);
            EXPECT_EQ(TemporaryFilesIn(SnapshotFolder()), 0);
        } else if (c.action == Case::WRITE_STATE) {
            EXPECT_EQ(ReadWholeFile("game1.TMP"), "zat's own");
            EXPECT_EQ(TemporaryFilesIn(SnapshotFolder()), 0);
        } else {
            EXPECT_EQ(SnapshotFolder(), before);
        }
    }
}

// The lock file that cannot be made, and a lock the file system refuses:
// a share that takes no locks is said in words, as zat says it.
TEST_F(RestoreStateFaultsTest, ALockThatCannotBeTakenFailsTheCommandInWords) {
    const std::string refused = "; the movie's folder is on a share without a lock service\n";
    const struct {
        const char* operation;
        int number;
        std::string err;
    } cases[] = {
        {"lock", ENOLCK, "zattool: game1.LCK: No locks available" + refused},
        {"lock", EOPNOTSUPP, "zattool: game1.LCK: Operation not supported" + refused},
        {"lock", EIO, "zattool: game1.LCK: Input/output error\n"},
        {"create", EACCES, "zattool: game1.LCK: Permission denied\n"},
    };
    fs::remove("game1.TMP");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const FolderSnapshot before = SnapshotFolder();
        ToolRun run;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (operation != c.operation || name != "game1.LCK") return false;
                errno = c.number;
                return true;
            });
            run = RunToolInProcess({"restore-state", "game1.ZAT"});
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(SnapshotFolder(), before);
    }
}

// A host's script that rotates the movie's folder while restore-state
// rebuilds its state file (games/g1 to games/g1.old, another game's folder
// put at games/g1): the lock and the state file go to the folder where the
// movie was found, and the other game's folder is left as it was.
TEST_F(RestoreStateFaultsTest, AFolderRotatedMeanwhileGetsItsStateFileAndTheOtherNothing) {
    const std::string recorded = ReadWholeFile("game1.TMP");
    auto filesIn = [](const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            files[entry.path().filename().string()] = ReadWholeFile(entry.path());
        }
        return files;
    };
    struct Case {
        const char* operation;
        std::function<bool(std::string_view)> name;  // the rotation comes as restore-state does this to the name
    };
    const Case cases[] = {
        {"create", [](std::string_view name) { return name.ends_with(".LCK"); }},
        {"create", IsTemporary},
        {"rename", [](std::string_view name) { return name.ends_with(".TMP"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        fs::remove_all("games");
        fs::remove_all("other");
        fs::create_directories("games/g1");
        fs::copy_file("game1.ZAT", "games/g1/game1.ZAT");
        fs::create_directory("other");
        WriteWholeFile("other/game1.ZAT", "their movie");
        WriteWholeFile("other/game1.TMP", "their state");
        const auto otherBefore = filesIn("other");
        bool rotated = false;
        ToolRun run;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (!rotated && operation == c.operation && c.name(name)) {
                    fs::rename("games/g1", "games/g1.old");
                    fs::rename("other", "games/g1");
                    rotated = true;
                }
                return false;
            });
            run = RunToolInProcess({"restore-state", "games/g1/game1.ZAT"});
        }
        EXPECT_TRUE(rotated);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto held = filesIn("games/g1.old");
        EXPECT_EQ(held.size(), 3u) << "the movie, its lock and its state file";
        ASSERT_EQ(held.count("game1.TMP"), 1u);
        EXPECT_EQ(held.at("game1.TMP").size(), STATE_FILE_SIZE + SEAL_SIZE);
        // The arrays as the recorder left them.
        EXPECT_EQ(held.at("game1.TMP").substr(RECORDER_OPTIONS_SIZE, STATE_FILE_SIZE - RECORDER_OPTIONS_SIZE),
                  recorded.substr(RECORDER_OPTIONS_SIZE, STATE_FILE_SIZE - RECORDER_OPTIONS_SIZE));
        EXPECT_TRUE(filesIn("games/g1") == otherBefore);
    }
}

// The player starts up on the movie that zattool found: gone by then, or
// not to be looked at, it is the player's stop and the command's error,
// never a start dialog that waits for a key.
TEST(PictureFaultsTest, AMovieGoneOrUnreadableAtThePlayersStartUpIsAnError) {
    HangGuard guard;
    struct Case {
        const char* what;
        bool vanishes;  // else its look-up fails
        const char* report;
    };
    const Case cases[] = {
        {"gone", true, "Unable to find m.zat"},
        {"its look-up fails", false, "Runtime error 5 at look up m.zat."},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"frame", "--turn", "1", "m.zat", "out.png"},
        {"export", "m.zat", "out.gif"},
        {"export", "m.zat", "out.webp"},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& arguments : commands) {
            SCOPED_TRACE(Described(arguments) + ", the movie " + c.what);
            ScratchFolder folder;
            ThreeTurnsAroundTheCentre().Write("m.zat");
            ToolRun run;
            {
                FaultScope fault([&](std::string_view operation, std::string_view name) {
                    // A movie to vanish is removed and the look-up goes on to find nothing;
                    // otherwise the file stays and the look-up itself fails. Removing a file
                    // already gone is no error, so further look-ups do no harm.
                    if (operation != "look up" || name != "m.zat") return false;
                    if (c.vanishes) fs::remove("m.zat");
                    return !c.vanishes;
                });
                run = RunToolInProcess(arguments);
            }
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, std::string("zattool: m.zat: the player stops on it: ") + c.report + "\n");
            EXPECT_EQ(run.out, "");
            const FolderSnapshot after = SnapshotFolder();
            // The movie was the folder's only entry, so nothing is left where it vanished and one
            // entry where it did not.
            EXPECT_EQ(after.size(), c.vanishes ? 0u : 1u) << "no picture, no temporary file";
        }
    }
}

}  // namespace
