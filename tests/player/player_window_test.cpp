// zatplay itself, in a real window under an X display: it opens a movie that
// zat recorded from the sample game, is played with real key presses, ends
// with exit code 0 after Esc, and its window shows the very picture that the
// headless backend holds after the same keys.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "control_panel.h"
#include "headless_backend.h"
#include "map_view.h"
#include "player_fixture.h"
#include "player_state.h"
#include "png_reading.h"
#include "recorded_session.h"
#include "turn_stepper.h"
#include "window_capture.h"

extern char** environ;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr const char* MOVIE = RECORDED_MOVIE;

std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
}

bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The window's picture back at 320 x 200: the colour at the centre of each
// picture pixel's area in the 4:3 rectangle that the window centres.
std::vector<std::uint8_t> ScaledBack(const WindowImage& image) {
    double pictureWidth = image.width;
    double pictureHeight = image.width * 3.0 / 4.0;
    if (pictureHeight > image.height) {
        pictureHeight = image.height;
        pictureWidth = image.height * 4.0 / 3.0;
    }
    double left = (image.width - pictureWidth) / 2;
    double top = (image.height - pictureHeight) / 2;
    std::vector<std::uint8_t> rgb(WIDTH * HEIGHT * 3);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int wx = static_cast<int>(left + (x + 0.5) * pictureWidth / WIDTH);
            int wy = static_cast<int>(top + (y + 0.5) * pictureHeight / HEIGHT);
            const std::uint8_t* from = &image.rgb[(static_cast<std::size_t>(wy) * image.width + wx) * 3];
            for (int c = 0; c < 3; ++c) rgb[(y * WIDTH + x) * 3 + c] = from[c];
        }
    }
    return rgb;
}

int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return count;
}

class PlayerWindowTest : public PlayerTest {};

TEST_F(PlayerWindowTest, PlaysARecordedMovieWithRealKeysAndShowsTheHeadlessPicture) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(Succeeds("command -v xdotool && command -v import"));
    ASSERT_TRUE(RecordSampleMovie(SAMPLEGAME_PATH, ZAT_PATH));

    // The same keys on the headless backend, in-process: the picture the
    // window must come to show (its blinking colours in either phase).
    HeadlessKey(ScriptSessionKeys(100), 27);
    RunResult run = RunProgram({MOVIE});
    ASSERT_EQ(run.exitCode, -1) << run.output;
    EXPECT_EQ(Stepper().targetTurn, RECORDED_TURNS);
    EXPECT_EQ(Panel().paused, 1);
    EXPECT_EQ(View().ViewScale, 37);
    const std::vector<std::uint8_t> bright = HeadlessRgbPicture(0);
    const std::vector<std::uint8_t> dark = HeadlessRgbPicture(16);

    const char* const argv[] = {"zatplay", MOVIE, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ZATPLAY_PATH, nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    std::string window;
    for (int tries = 0; tries < 100 && window.empty(); ++tries) {
        Pause(100);
        window = Output(std::string("xdotool search --onlyvisible --name '^") + MOVIE + "$' 2>/dev/null | head -n 1");
        while (!window.empty() && (window.back() == '\n' || window.back() == '\r')) window.pop_back();
    }
    ASSERT_FALSE(window.empty()) << "no window titled " << MOVIE;
    Pause(500);
    for (const SessionKey& key : SESSION_KEYS) {
        ASSERT_TRUE(Succeeds("xdotool key --window " + window + " " + key.xdotoolName));
        Pause(key.pauseAfterMs);
    }
    // A loaded machine may take a while over the keys: look until the
    // window shows the picture, or for ten seconds.
    int brightDifferences = -1;
    int darkDifferences = -1;
    for (int tries = 0; tries < 20; ++tries) {
        WindowImage capture;
        if (CaptureWindow(window, capture)) {
            std::vector<std::uint8_t> shown = ScaledBack(capture);
            brightDifferences = Differences(shown, bright);
            darkDifferences = Differences(shown, dark);
            if (brightDifferences == 0 || darkDifferences == 0) break;
        }
        Pause(500);
    }
    EXPECT_TRUE(brightDifferences == 0 || darkDifferences == 0)
        << brightDifferences << " pixels differ with the bright blink colours, " << darkDifferences
        << " with the dark ones";

    // F12 saves the picture shown beside the movie, named by its turn.
    ASSERT_TRUE(Succeeds("xdotool key --window " + window + " F12"));
    IndexedImage saved;
    bool read = false;
    for (int tries = 0; tries < 50 && !read; ++tries) {
        Pause(100);
        read = ReadIndexedPng("sample-turn12.png", saved);  // a file still being written reads as none
    }
    ASSERT_TRUE(read) << "no sample-turn12.png";
    std::vector<std::uint8_t> savedColours;
    for (std::uint8_t index : saved.indices) {
        savedColours.insert(savedColours.end(), saved.palette.begin() + 3 * index,
                            saved.palette.begin() + 3 * index + 3);
    }
    EXPECT_TRUE(savedColours == bright || savedColours == dark) << "the saved picture is the one shown";

    // Only the press: zatplay ends on it and its window is gone before a
    // release could be sent. Whether it ended is what waitpid tells.
    Succeeds("xdotool keydown --window " + window + " Escape");
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 100 && ended == 0; ++tries) {
        Pause(100);
        ended = waitpid(pid, &status, WNOHANG);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "zatplay did not end after Esc";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
