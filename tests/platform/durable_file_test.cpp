// A durable file: in place whole or not at all, each failing step named,
// the folder's flush a warning, and the modes that Unix tools keep.
#include "durable_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fault_scope.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class DurableFileTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
};

// The umask for a test's scope.
struct Umask {
    explicit Umask(mode_t mask) : before(umask(mask)) {}
    ~Umask() { umask(before); }
    mode_t before;
};

mode_t ModeOf(const char* name) {
    struct stat st;
    EXPECT_EQ(stat(name, &st), 0) << name;
    return st.st_mode & 07777;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool Commit(DurableFile& out, const std::string& bytes, DurablePlacing placing) {
    return DurableBegin(out, "out.tmp~") && DurableWrite(out, bytes.data(), bytes.size()) &&
           DurableCommit(out, "out", placing);
}

TEST_F(DurableFileTest, ACommitPutsTheWholeFileInPlaceAndARollbackLeavesWhatWasThere) {
    for (DurablePlacing placing : {DurablePlacing::REPLACE, DurablePlacing::NEVER_REPLACE}) {
        fs::remove("out");
        DurableFile out;
        ASSERT_TRUE(Commit(out, "new bytes", placing));
        EXPECT_EQ(out.folderError, 0);
        EXPECT_EQ(ReadWholeFile("out"), "new bytes");
        EXPECT_EQ(Names(), std::vector<std::string>{"out"});
    }
    {
        DurableFile out;
        ASSERT_TRUE(Commit(out, "newer", DurablePlacing::REPLACE));
        EXPECT_EQ(ReadWholeFile("out"), "newer");
    }
    // Begun and written, then dropped: by the rollback, or by the destructor
    // (an exception on its way, a return).
    for (bool explicitRollback : {true, false}) {
        {
            DurableFile out;
            ASSERT_TRUE(DurableBegin(out, "out.tmp~"));
            ASSERT_TRUE(DurableWrite(out, "half", 4));
            if (explicitRollback) {
                EXPECT_TRUE(DurableRollback(out));
            }
        }
        EXPECT_EQ(Names(), std::vector<std::string>{"out"});
        EXPECT_EQ(ReadWholeFile("out"), "newer");
    }
}

TEST_F(DurableFileTest, NeverReplacingLeavesAFileThatIsThereAndSaysSo) {
    WriteWholeFile("out", "someone's");
    DurableFile out;
    EXPECT_FALSE(Commit(out, "ours", DurablePlacing::NEVER_REPLACE));
    EXPECT_EQ(out.failure.step, DurableStep::RENAME);
    EXPECT_EQ(out.failure.number, EEXIST);
    EXPECT_TRUE(DurableRollback(out));
    EXPECT_EQ(ReadWholeFile("out"), "someone's");
    EXPECT_EQ(Names(), std::vector<std::string>{"out"});
}

TEST_F(DurableFileTest, ATemporaryNameThatIsTakenIsNeverWrittenThrough) {
    WriteWholeFile("precious", "kept");
    fs::create_symlink("precious", "out.tmp~");
    DurableFile out;
    EXPECT_FALSE(DurableBegin(out, "out.tmp~"));
    EXPECT_EQ(out.failure.step, DurableStep::CREATE);
    EXPECT_EQ(out.failure.number, EEXIST);
    EXPECT_TRUE(DurableRollback(out));
    EXPECT_TRUE(fs::is_symlink("out.tmp~")) << "not ours to remove";
    EXPECT_EQ(ReadWholeFile("precious"), "kept");
}

TEST_F(DurableFileTest, EachFailingStepIsNamedWithItsErrorAndOutStaysAsItWas) {
    struct Case {
        const char* operation;  // as the file layer's fault hook sees it
        std::string_view name;
        DurableStep step;
    };
    const Case cases[] = {
        {"create", "out.tmp~", DurableStep::CREATE}, {"write", "out.tmp~", DurableStep::WRITE},
        {"mode", "out.tmp~", DurableStep::MODE},     {"sync", "out.tmp~", DurableStep::SYNC},
        {"close", "out.tmp~", DurableStep::CLOSE},   {"rename", "out", DurableStep::RENAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        WriteWholeFile("out", "as it was");
        DurableFile out;
        bool committed;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (operation != c.operation || name != c.name) return false;
                errno = ENOSPC;
                return true;
            });
            committed = Commit(out, "new", DurablePlacing::REPLACE);
        }
        EXPECT_FALSE(committed);
        EXPECT_EQ(out.failure.step, c.step);
        EXPECT_EQ(out.failure.number, ENOSPC);
        EXPECT_TRUE(DurableRollback(out));
        EXPECT_EQ(ReadWholeFile("out"), "as it was");
        EXPECT_EQ(Names(), std::vector<std::string>{"out"});
    }
}

TEST_F(DurableFileTest, AFolderThatCannotBeFlushedLeavesTheFileInPlaceAndSaysWhy) {
    DurableFile out;
    bool committed;
    {
        // The folder's flush is asked by the target's name; the file's own by the temporary's.
        FaultScope fault(
            [](std::string_view operation, std::string_view name) { return operation == "sync" && name == "out"; });
        committed = Commit(out, "new", DurablePlacing::REPLACE);
    }
    EXPECT_TRUE(committed);
    EXPECT_EQ(out.folderError, EIO);
    EXPECT_EQ(ReadWholeFile("out"), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"out"});
}

// Two files that go in place together, as a recorder's first run puts its
// state file and then its movie: both finished before either is renamed,
// the folder flushed between the renames; a second file whose name was
// taken meanwhile stays out, and the first is in place.
TEST_F(DurableFileTest, TwoFilesAreFinishedFirstThenPlacedInOrderWithTheFolderFlushedBetween) {
    for (bool movieTaken : {false, true}) {
        SCOPED_TRACE(movieTaken ? "the movie's name taken meanwhile" : "free");
        for (const std::string& name : Names()) fs::remove(name);
        std::vector<std::string> seen;
        DurableFile state;
        DurableFile movie;
        {
            FaultScope fault([&](std::string_view operation, std::string_view name) {
                if (operation == "sync" || operation == "rename")
                    seen.push_back(std::string(operation) + " " + std::string(name));
                return false;
            });
            ASSERT_TRUE(DurableBegin(movie, "g.ZA~") && DurableWrite(movie, "movie", 5));
            ASSERT_TRUE(DurableBegin(state, "g.TM~") && DurableWrite(state, "state", 5));
            ASSERT_TRUE(DurableFinish(movie, "g.ZAT", DurablePlacing::NEVER_REPLACE));
            ASSERT_TRUE(DurableFinish(state, "g.TMP", DurablePlacing::REPLACE));
            ASSERT_TRUE(DurablePlace(state));
            ASSERT_TRUE(DurableSyncFolder("g.TMP"));
            if (movieTaken) WriteWholeFile("g.ZAT", "appeared");
            EXPECT_EQ(DurablePlace(movie), !movieTaken);
            EXPECT_TRUE(DurableSyncFolder("g.ZAT"));
        }
        const std::vector<std::string> order = {"sync g.ZA~", "sync g.TM~",   "rename g.TMP",
                                                "sync g.TMP", "rename g.ZAT", "sync g.ZAT"};
        EXPECT_EQ(seen, order);
        EXPECT_TRUE(DurableRollback(movie));
        EXPECT_EQ(Names(), (std::vector<std::string>{"g.TMP", "g.ZAT"}));
        EXPECT_EQ(ReadWholeFile("g.TMP"), "state");
        EXPECT_EQ(ReadWholeFile("g.ZAT"), movieTaken ? "appeared" : "movie");
    }
}

TEST_F(DurableFileTest, AReplacedFileKeepsItsModeAndANewOneTakesTheUmask) {
    struct Case {
        mode_t umask;
        mode_t before;  // 0: no file there
        mode_t after;
    };
    const Case cases[] = {
        {077, 0640, 0640},  // a cron job's umask leaves a file that the web server's group reads readable
        {077, 0604, 0604}, {022, 0600, 0600},    // and never opens one that was kept private
        {002, 0, 0664},                          // a new file: 0666 less the umask, for a group that shares a folder
        {077, 0, 0600},    {022, 02644, 02644},  // set-group-ID kept with the group, as sed -i keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", before " << c.before);
        fs::remove("out");
        if (c.before != 0) {
            WriteWholeFile("out", "old");
            ASSERT_EQ(chmod("out", c.before), 0);
        }
        Umask mask(c.umask);
        DurableFile out;
        ASSERT_TRUE(Commit(out, "new", DurablePlacing::REPLACE));
        EXPECT_EQ(ModeOf("out"), c.after);
    }
    // The lock file, new on a movie's first run, is a new file too.
    Umask mask(002);
    DosFile lock;
    ASSERT_EQ(DosLock(lock, "g.LCK", 0), DosLockResult::LOCKED);
    DosRelease(lock);
    EXPECT_EQ(ModeOf("g.LCK"), 0664u);
}

// Root may give a file any group and owner, so it shows both the group
// kept and the set-user-ID bit that must not follow a file of another
// owner onto one of ours.
TEST_F(DurableFileTest, AReplacedFileKeepsItsGroupButNoSetUserIdOfAnotherOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, who may give a file any group";
    constexpr gid_t GROUP = 4321;
    constexpr uid_t OTHER = 4322;
    struct Case {
        uid_t owner;
        mode_t before;
        mode_t after;
    };
    const Case cases[] = {
        {0, 06755, 06755},      // ours: set-user-ID and set-group-ID stay
        {OTHER, 06755, 02755},  // another's: our file never runs as us
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner);
        WriteWholeFile("out", "old");
        ASSERT_EQ(chown("out", c.owner, GROUP), 0);
        ASSERT_EQ(chmod("out", c.before), 0);
        DurableFile out;
        ASSERT_TRUE(Commit(out, "new", DurablePlacing::REPLACE));
        struct stat st;
        ASSERT_EQ(stat("out", &st), 0);
        EXPECT_EQ(st.st_gid, GROUP);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 07777, c.after);
    }
}

// Two hosts of one group take turns on a movie in a folder they share (set
// group ID, umask 002): the second one opens the lock file the first made,
// and replaces the state file the first wrote. Each host is a process of
// its own user, made by root.
TEST_F(DurableFileTest, TwoHostsOfOneGroupTakeTurnsInAFolderTheyShare) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, who may run as any user";
    constexpr gid_t GROUP = 4331;
    ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);  // reachable by the hosts
    fs::create_directory("shared");
    ASSERT_EQ(chown("shared", 0, GROUP), 0);
    ASSERT_EQ(chmod("shared", 02775), 0);
    for (uid_t host : {4332u, 4333u}) {
        SCOPED_TRACE(host);
        const pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(GROUP) != 0 || setuid(host) != 0) _exit(10);
            umask(002);
            DosFile lock;
            if (DosLock(lock, "shared/g2.LCK", 0) != DosLockResult::LOCKED) _exit(11);
            DurableFile state;
            if (!DurableBegin(state, "shared/g2.TM~") || !DurableWrite(state, "turn", 4) ||
                !DurableCommit(state, "shared/g2.TMP", DurablePlacing::REPLACE)) {
                _exit(12);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no such user, 11: the lock, 12: the state file";
        struct stat st;
        ASSERT_EQ(stat("shared/g2.TMP", &st), 0);
        EXPECT_EQ(st.st_uid, host);
        EXPECT_EQ(st.st_gid, GROUP);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
}

}  // namespace
