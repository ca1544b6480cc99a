// zatplay where no display can be had (over ssh, in a cron job, a display
// that went away): it must not run on invisibly in one of SDL's fallback
// drivers, but say so and end as without a mouse; and --help and --version,
// which need no display at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "player_start.h"
#include "sample_movies.h"
#include "test_support.h"
#include "zat_version.h"

extern char** environ;

namespace {
constexpr char TEST_MOVIE_NAME[] = "game1.ZAT";

struct Ended {
    bool ended = false;
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// The first display number with no server behind it.
std::string MissingDisplay() {
    for (int number = 150;; ++number) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (!std::filesystem::exists(socket) && !std::filesystem::exists(lock)) return ":" + std::to_string(number);
    }
}

// Runs zatplay with the arguments (the movie's name when none are given) and
// the display variables replaced; a run that has not ended after half a
// minute is a hang, killed and reported so.
Ended RunZatplay(const std::string& folder, const char* display, std::vector<std::string> arguments = {}) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        std::string text = *variable;
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="}) {
            if (text.rfind(name, 0) == 0) text.clear();
        }
        if (!text.empty()) variables.push_back(text);
    }
    // A run-time folder of its own, so that no Wayland compositor is found either.
    std::string runtime = folder + "/run";
    mkdir(runtime.c_str(), 0700);
    variables.push_back("XDG_RUNTIME_DIR=" + runtime);
    if (display != nullptr) variables.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> environment;
    for (std::string& text : variables) environment.push_back(text.data());
    environment.push_back(nullptr);

    std::string outputFile = folder + "/stdout.txt";
    std::string errorFile = folder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (arguments.empty()) arguments.emplace_back(TEST_MOVIE_NAME);
    arguments.insert(arguments.begin(), "zatplay");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Ended run;
    int spawned = posix_spawn(&pid, ZATPLAY_PATH, &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!run.ended && std::chrono::steady_clock::now() < deadline) {
        run.ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!run.ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.output = ReadWholeFile(outputFile);
    run.errors = ReadWholeFile(errorFile);
    return run;
}

TEST(ZatplayWithoutADisplayTest, SaysWhyAndEndsAsWithoutAMouse) {
    const std::string missing = MissingDisplay();
    struct Case {
        const char* what;
        const char* display;
    };
    const Case cases[] = {{"no DISPLAY at all", nullptr}, {"a display without a server", missing.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE_NAME);
        Ended run = RunZatplay(scratch.path().string(), c.display);
        ASSERT_TRUE(run.ended) << "zatplay still runs: it hangs without a display";
        EXPECT_EQ(run.exitCode, 99);
        EXPECT_EQ(run.output, "Mouse not installed\r\n");
        EXPECT_NE(run.errors.find("Cannot open the display: no display could be opened"), std::string::npos)
            << run.errors;
    }
}

TEST(ZatplayWithoutADisplayTest, HelpAndVersionNeedNone) {
    const std::string version = std::string("zatplay ") + ZAT_VERSION + "\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    const Case cases[] = {
        {{"--help"}, ZATPLAY_HELP.usage},
        {{"--version"}, version},
        {{"/F", TEST_MOVIE_NAME, "--version", "--help"}, version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        ScratchFolder scratch;
        Ended run = RunZatplay(scratch.path().string(), nullptr, c.arguments);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.errors, "");
    }
}
}  // namespace
