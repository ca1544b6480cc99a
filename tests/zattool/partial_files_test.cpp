// zattool's temporary files OUT.partial-<pid>-<random>: removed when a
// signal ends the program (the real program, signalled while it writes an
// export), and what a killed run left removed by the next run that writes
// OUT, while one that a living run holds stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "partial_files.h"
#include "sample_movies.h"
#include "test_support.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> PartialsIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".partial-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The real zattool in its own process, its output thrown away; with SIGHUP
// ignored when asked, as nohup starts a program.
struct Child {
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;

    Child(const std::vector<std::string>& arguments, bool hangUpIgnored) {
        pid = fork();
        if (pid != 0) return;
        if (hangUpIgnored) std::signal(SIGHUP, SIG_IGN);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv = {const_cast<char*>(ZATTOOL_PROGRAM)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(ZATTOOL_PROGRAM, argv.data());
        _exit(127);
    }
    ~Child() {
        if (!reaped && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Exited() {
        if (!reaped && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        return reaped;
    }
    int Wait() {
        if (!reaped && waitpid(pid, &status, 0) == pid) reaped = true;
        return status;
    }
};

// Waits, up to a minute, until the run has a temporary file in the current
// folder: true once it has, false when it ended first or took too long.
bool WaitForPartial(Child& child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!PartialsIn(".").empty()) return true;
        if (child.Exited()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// An export long enough that it is still writing when the test signals it
// (seconds of work, while the test acts within milliseconds of seeing the
// temporary file).
const std::vector<std::string> LONG_EXPORT = {"export", "--enlarge", "4",         "--steps-per-turn", "43",
                                              "--fps",  "70",        "game1.ZAT", "out.webp"};
const std::vector<std::string> SHORT_EXPORT = {"export", "--to", "1", "game1.ZAT", "out.webp"};

class PartialFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RecordSampleTurns("game1", 1, 10)); }
    ScratchFolder folder;
};

TEST_F(PartialFilesTest, ASignalThatEndsTheRunRemovesItsTemporaryFileAndEndsItByThatSignal) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        Child run(LONG_EXPORT, false);
        ASSERT_TRUE(WaitForPartial(run)) << "the export ended before it wrote, or never wrote";
        ASSERT_EQ(kill(run.pid, signal), 0);
        const int status = run.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(PartialsIn("."), std::vector<std::string>());
        EXPECT_FALSE(fs::exists("out.webp"));
    }
}

// nohup's SIGHUP stays ignored: zattool goes on writing, and the signal
// that then ends it is the one it gets next.
TEST_F(PartialFilesTest, ASignalTheRunWasStartedWithIgnoredStaysIgnored) {
    Child run(LONG_EXPORT, true);
    ASSERT_TRUE(WaitForPartial(run));
    ASSERT_EQ(kill(run.pid, SIGHUP), 0);
    ASSERT_EQ(kill(run.pid, SIGTERM), 0);
    const int status = run.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(PartialsIn("."), std::vector<std::string>());
}

TEST_F(PartialFilesTest, TheNextRunRemovesWhatAKilledRunLeftButNotWhatALivingRunWrites) {
    Child living(LONG_EXPORT, false);
    ASSERT_TRUE(WaitForPartial(living));
    const std::vector<std::string> held = PartialsIn(".");
    ASSERT_EQ(held.size(), 1u);

    ToolRun beside = RunToolInProcess(SHORT_EXPORT);
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_EQ(beside.err, "");
    EXPECT_EQ(PartialsIn("."), held) << "the living run's file stays";
    EXPECT_FALSE(living.Exited()) << "and the run goes on";

    ASSERT_EQ(kill(living.pid, SIGKILL), 0);
    living.Wait();
    EXPECT_EQ(PartialsIn("."), held) << "a kill leaves it";
    ToolRun next = RunToolInProcess(SHORT_EXPORT);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(PartialsIn("."), std::vector<std::string>());
}

// Locks that fail as on a file system without them.
int NoLocks(int, int) {
    errno = ENOLCK;
    return -1;
}

struct NoLocksScope {
    NoLocksScope() { SetPartialLockCall(NoLocks); }
    ~NoLocksScope() { SetPartialLockCall(nullptr); }
};

TEST(LeftoverPartialsTest, OnlyOutsOwnUnheldTemporaryFilesGoAndWithoutLocksNoneDoes) {
    ScratchFolder folder;
    ThreeTurnsAroundTheCentre().Write("m.zat");
    const std::string own = "out.zat.partial-4242-0123456789ab";
    const std::vector<std::string> others = {
        "out.zat.partial-4242-0123456789AB",   // zattool writes lower case
        "out.zat.partial-4242-0123456789abc",  // 13 digits
        "out.zat.partial-4242-0123456789a",    // 11
        "out.zat.partial--0123456789ab",       // no process number
        "out.zat.partial-42x2-0123456789ab",  "other.zat.partial-4242-0123456789ab",
        "xout.zat.partial-4242-0123456789ab", "out.zat.partial-4242-0123456789ab~",
    };
    const std::string held = "out.zat.partial-77-fedcba987654";
    const std::string link = "out.zat.partial-78-fedcba987654";
    const std::string folderNamed = "out.zat.partial-79-fedcba987654";

    auto makeAll = [&] {
        for (const std::string& name : others) WriteWholeFile(name, "not zattool's");
        WriteWholeFile(own, "left by a kill");
        WriteWholeFile(held, "being written");
        WriteWholeFile("precious", "kept");
        fs::remove(link);
        fs::create_symlink("precious", link);
        fs::create_directory(folderNamed);
    };
    makeAll();
    const int holder = open(held.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    ToolRun run = RunToolInProcess({"salvage", "m.zat", "out.zat"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folderNamed));
    for (const std::string& name : others) EXPECT_EQ(ReadWholeFile(name), "not zattool's") << name;
    EXPECT_EQ(ReadWholeFile("precious"), "kept");
    close(holder);

    // Where no lock can be taken, a leftover cannot be told from a file
    // being written: each stays, named; the command still writes OUT.
    makeAll();
    {
        NoLocksScope noLocks;
        run = RunToolInProcess({"salvage", "m.zat", "out.zat"});
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string said =
        ": a temporary file of an earlier run or of one still writing it, kept: this file "
        "system takes no locks that would tell which\n";
    EXPECT_EQ(run.err, "zattool: " + own + said + "zattool: " + held + said);
    EXPECT_TRUE(fs::exists(own));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_EQ(PartialsIn(".").size(), others.size() + 4) << "and none of its own";
}

}  // namespace
