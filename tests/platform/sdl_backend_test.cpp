// The real window under an X display: the picture it shows must be the one
// the headless backend holds for the same drawing, scaled to 4:3 and
// letterboxed; and without a display the mouse driver is missing.
#include "sdl_backend.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "headless_backend.h"
#include "pc_services.h"
#include "test_support.h"
#include "window_capture.h"
#include "x11_close_request.h"

namespace {
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;

using Image = WindowImage;

// A picture with every colour, single-pixel detail and all four edges.
void DrawKnownPicture() {
    BiosSetVideoMode(VIDEO_MODE_13H);
    for (int i = 0; i < 256; ++i) {
        VgaSetDacEntry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i & 63),
                       static_cast<std::uint8_t>((i * 5 + 7) & 63), static_cast<std::uint8_t>(63 - (i >> 2)));
    }
    std::uint8_t* screen = VgaMemory();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int colour = (x * 7 + y * 13 + (x * y) / 11) & 0xFF;
            if (y < 8 && ((x + y) & 1) != 0) colour = 255;  // one-pixel checkerboard
            if (x == 0 || y == 0) colour = 1;
            if (x == WIDTH - 1 || y == HEIGHT - 1) colour = 2;
            screen[y * WIDTH + x] = static_cast<std::uint8_t>(colour);
        }
    }
}

// Changes after the first picture, as a program's later passes make them:
// one palette entry (its pixels lie all over), a row, a single pixel.
void ChangeKnownPicture() {
    VgaSetDacEntry(5, 63, 0, 31);
    std::uint8_t* screen = VgaMemory();
    for (int x = 0; x < WIDTH; ++x) screen[150 * WIDTH + x] = static_cast<std::uint8_t>(x);
    screen[77 * WIDTH + 201] = 254;
}

Image HeadlessPicture(bool changed = false) {
    UseHeadlessBackend();
    DrawKnownPicture();
    if (changed) ChangeKnownPicture();
    Image image{WIDTH, HEIGHT, std::vector<std::uint8_t>(WIDTH * HEIGHT * 3)};
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        const std::uint8_t* entry = HeadlessPalette() + HeadlessScreen()[i] * 3;
        for (int c = 0; c < 3; ++c) image.rgb[i * 3 + c] = static_cast<std::uint8_t>((entry[c] * 255 + 31) / 63);
    }
    return image;
}

// Scales the window's picture back: the centre of each picture pixel's
// area, in the 4:3 rectangle centred in the window, must be its colour;
// everything outside that rectangle black.
std::string CompareWithWindow(const Image& expected, const Image& shot) {
    int pictureWidth = shot.width;
    int pictureHeight = shot.width * 3 / 4;
    if (shot.width * 3 > shot.height * 4) {
        pictureHeight = shot.height;
        pictureWidth = shot.height * 4 / 3;
    }
    int left = (shot.width - pictureWidth) / 2;
    int top = (shot.height - pictureHeight) / 2;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int sx = left + (2 * x + 1) * pictureWidth / (2 * WIDTH);
            int sy = top + (2 * y + 1) * pictureHeight / (2 * HEIGHT);
            const std::uint8_t* want = expected.At(x, y);
            const std::uint8_t* got = shot.At(sx, sy);
            if (want[0] != got[0] || want[1] != got[1] || want[2] != got[2]) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + std::to_string(got[0]) +
                       "," + std::to_string(got[1]) + "," + std::to_string(got[2]) + " instead of " +
                       std::to_string(want[0]) + "," + std::to_string(want[1]) + "," + std::to_string(want[2]);
            }
        }
    }
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            bool inside = x >= left && x < left + pictureWidth && y >= top && y < top + pictureHeight;
            const std::uint8_t* got = shot.At(x, y);
            if (!inside && (got[0] != 0 || got[1] != 0 || got[2] != 0)) {
                return "bar pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not black";
            }
        }
    }
    return "";
}

// Lets the backend refresh for a while (as a waiting program does) and
// takes screenshots until the window shows the picture or time is up.
std::string WaitForPicture(const Image& expected, int wantWidth, int wantHeight) {
    std::string failure = "the window never showed";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 5; ++i) VgaWaitRetrace();
        if (!SdlBackendWindowShown()) continue;
        Image shot;
        if (!CaptureWindow(std::to_string(SdlBackendX11Window()), shot)) {
            failure = "no screenshot";
            continue;
        }
        if (shot.width != wantWidth || shot.height != wantHeight) {
            failure = "window is " + std::to_string(shot.width) + " x " + std::to_string(shot.height);
            continue;
        }
        failure = CompareWithWindow(expected, shot);
        if (failure.empty()) return failure;
    }
    return failure;
}

// SDL's drivers that show nothing serve when asked for by name (a test rig,
// a screenshot job), never as a silent fallback. Each runs in a child
// process, so that this process's SDL stays untouched.
TEST(SdlBackendTest, AnInvisibleVideoDriverServesWhenAskedForByName) {
    for (const char* driver : {"offscreen", "dummy"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            unsetenv("DISPLAY");
            setenv("SDL_VIDEODRIVER", driver, 1);
            UseSdlBackend("ZAT window test");
            _exit(MouseDriverReset() == 0xFFFF ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << driver;
    }
}

// Runs early: a failed attempt must not keep the next one from opening the display.
TEST(SdlBackendTest, WithoutADisplayTheMouseDriverIsMissing) {
    const char* display = std::getenv("DISPLAY");
    std::string savedDisplay = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    UseSdlBackend("ZAT window test");
    testing::internal::CaptureStderr();
    EXPECT_EQ(MouseDriverReset(), 0);
    std::string reason = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reason.rfind("Cannot open the display: ", 0), 0u) << reason;
    EXPECT_GT(reason.size(), std::string("Cannot open the display: \n").size()) << reason;
    unsetenv("SDL_VIDEODRIVER");
    if (display != nullptr) setenv("DISPLAY", savedDisplay.c_str(), 1);
}

TEST(SdlBackendTest, WindowShowsTheHeadlessPictureScaledAndLetterboxed) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    Image expected = HeadlessPicture();

    UseSdlBackend("ZAT window test");
    ASSERT_EQ(MouseDriverReset(), 0xFFFF);
    DrawKnownPicture();
    ASSERT_NE(SdlBackendX11Window(), 0u);
    EXPECT_EQ(WaitForPicture(expected, 960, 720), "");

    SdlBackendSetWindowSize(1100, 700);  // bars left and right
    EXPECT_EQ(WaitForPicture(expected, 1100, 700), "");
    SdlBackendSetWindowSize(640, 700);  // bars above and below
    EXPECT_EQ(WaitForPicture(expected, 640, 700), "");

    BiosSetVideoMode(VIDEO_MODE_TEXT);
    EXPECT_FALSE(SdlBackendWindowShown());
}

// The window redraws only what changed: every pixel that shows a changed
// palette entry or lies in a changed row must follow, the rest stay right.
TEST(SdlBackendTest, ChangedPaletteEntriesAndRowsReachTheWindow) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    Image first = HeadlessPicture();
    Image changed = HeadlessPicture(true);

    UseSdlBackend("ZAT window test");
    ASSERT_EQ(MouseDriverReset(), 0xFFFF);
    DrawKnownPicture();
    SdlBackendSetWindowSize(960, 720);
    ASSERT_EQ(WaitForPicture(first, 960, 720), "");
    ChangeKnownPicture();
    EXPECT_EQ(WaitForPicture(changed, 960, 720), "");
    BiosSetVideoMode(VIDEO_MODE_TEXT);
}

struct HandlerCall {
    std::uint16_t condition, buttons, x, y;
};
std::vector<HandlerCall> handlerCalls;

void RecordingHandler(std::uint16_t condition, std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    handlerCalls.push_back({condition, buttons, x, y});
}

// Real input through the X server's test extension.
void XdoTool(const std::string& arguments) {
    std::string command = "xdotool " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Keeps the program's side going (as a polling program does) until the
// condition holds or the time is up (generous: a loaded machine delivers
// the X events late).
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        BiosKeyWaiting();
    }
    return false;
}

bool PointerAt(std::uint16_t wantX, std::uint16_t wantY) {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    MouseDriverState(x, y);
    return x == wantX && y == wantY;
}

TEST(SdlBackendTest, MouseAndKeysFromTheWindowReachTheProgram) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    UseSdlBackend("ZAT input test");
    ASSERT_EQ(MouseDriverReset(), 0xFFFF);
    MouseDriverHandler handler = RecordingHandler;
    std::uint16_t mask = 0x0A;
    MouseDriverSwapHandler(handler, mask);
    BiosSetVideoMode(VIDEO_MODE_13H);
    SdlBackendSetWindowSize(960, 720);  // as it opens, also after another test here
    ASSERT_TRUE(PollUntil(SdlBackendWindowShown));
    std::string window = std::to_string(SdlBackendX11Window());

    // 960 x 720: three window pixels a column, 3.6 a row.
    XdoTool("mousemove --window " + window + " 483 363");
    EXPECT_TRUE(PollUntil([] { return PointerAt(322, 100); }));
    EXPECT_FALSE(SdlBackendPointerVisible());  // hidden since the reset
    XdoTool("click 1");
    XdoTool("mousedown 1 mousedown 3 mouseup 3 mouseup 1");
    EXPECT_TRUE(PollUntil([] { return handlerCalls.size() >= 3; }));
    ASSERT_EQ(handlerCalls.size(), 3u);  // releases are not in the mask
    EXPECT_EQ(handlerCalls[0].condition, 2);
    EXPECT_EQ(handlerCalls[0].buttons, 1);
    EXPECT_EQ(handlerCalls[0].x, 322);
    EXPECT_EQ(handlerCalls[0].y, 100);
    EXPECT_EQ(handlerCalls[2].condition, 8);
    EXPECT_EQ(handlerCalls[2].buttons, 3);

    // Over the black bars the position is held at the picture's edge.
    SdlBackendSetWindowSize(1100, 700);
    XdoTool("mousemove --window " + window + " 10 699");
    EXPECT_TRUE(PollUntil([] { return PointerAt(0, 199); }));
    EXPECT_TRUE(SdlBackendPointerVisible());  // the bars are not the program's
    XdoTool("mousemove --window " + window + " 1090 0");
    EXPECT_TRUE(PollUntil([] { return PointerAt(638, 0); }));
    XdoTool("mousemove --window " + window + " 550 350");
    EXPECT_TRUE(PollUntil([] { return PointerAt(2 * (550 - 83) * 320 / 933, 100); }));
    EXPECT_FALSE(SdlBackendPointerVisible());
    MouseDriverHide();
    MouseDriverShow();
    EXPECT_FALSE(SdlBackendPointerVisible());  // one hide still unmatched
    MouseDriverShow();
    EXPECT_TRUE(SdlBackendPointerVisible());

    XdoTool("key Home a shift+b Return Escape BackSpace Tab F1 F12 KP_Home KP_Enter alt+Return Delete");
    const std::uint16_t expected[] = {0x4700, 0x1E61, 0x3042, 0x1C0D, 0x011B, 0x0E08,
                                      0x0F09, 0x3B00, 0x8600, 0x4700, 0x1C0D, 0x5300};
    for (std::uint16_t key : expected) {
        ASSERT_TRUE(PollUntil([] { return BiosKeyWaiting(); })) << "missing key " << std::hex << key;
        EXPECT_EQ(BiosReadKey(), key);
    }
    EXPECT_FALSE(PollUntil([] { return BiosKeyWaiting(); }, std::chrono::milliseconds(300)));
    EXPECT_TRUE(SdlBackendFullScreen());  // Alt+Enter switched, and gave no key
    XdoTool("key alt+Return");
    EXPECT_TRUE(PollUntil([] { return !SdlBackendFullScreen(); }));
    BiosSetVideoMode(VIDEO_MODE_TEXT);
}

TEST(SdlBackendTest, TheWheelsNotchesComeInTheMouseStatesHighByte) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    UseSdlBackend("ZAT wheel test");
    ASSERT_EQ(MouseDriverReset(), 0xFFFF);
    BiosSetVideoMode(VIDEO_MODE_13H);
    SdlBackendSetWindowSize(960, 720);
    ASSERT_TRUE(PollUntil(SdlBackendWindowShown));
    std::string window = std::to_string(SdlBackendX11Window());
    XdoTool("mousemove --window " + window + " 483 363");
    ASSERT_TRUE(PollUntil([] { return PointerAt(322, 100); }));
    XdoTool("click --repeat 3 4");  // X's wheel up: away from the user
    XdoTool("click 5");
    int notches = 0;
    EXPECT_TRUE(PollUntil([&notches] {
        std::uint16_t x, y;
        notches += static_cast<std::int8_t>(MouseDriverState(x, y) >> 8);
        return notches == -2;
    }));
    EXPECT_EQ(notches, -2);
    BiosSetVideoMode(VIDEO_MODE_TEXT);
}

TEST(SdlBackendTest, ClosingTheWindowEndsTheProgramWithCodeZero) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    UseSdlBackend("ZAT close test");
    ASSERT_EQ(MouseDriverReset(), 0xFFFF);
    BiosSetVideoMode(VIDEO_MODE_13H);
    ASSERT_TRUE(PollUntil(SdlBackendWindowShown));
    ASSERT_TRUE(SendCloseRequest(SdlBackendX11Window()));
    RunResult run = RunCapturingExit([] { PollUntil([] { return false; }); });
    EXPECT_EQ(run.exitCode, 0);
}
}  // namespace
