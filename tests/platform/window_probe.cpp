// Watches a program's window from outside, as its user sees it, on the X
// server that the program draws on: when its picture is complete after
// launch, how soon the picture of a key press is on the screen, and what
// share of a core the program takes meanwhile. The start-up benchmark script
// runs it on zatplay and on the bare SDL reference program.
//
//   window_probe startup RUNS PROGRAM [ARGUMENTS...]
//       launch to the complete first picture (the picture that stays once
//       the program waits), in milliseconds, over RUNS launches
//   window_probe keys COUNT FIRST KEY1 KEY2 PROGRAM [ARGUMENTS...]
//       after the first picture and the key FIRST ("-" for none), COUNT
//       presses of KEY1 and KEY2 in turn: press to the first and to the
//       last picture it brings, in milliseconds
//   window_probe cpu SECONDS FIRST SECOND PROGRAM [ARGUMENTS...]
//       after the first picture and the keys FIRST and SECOND ("-" for
//       none), the program's share of a core over SECONDS seconds
//
// The X server's damage reports tell when something reached the screen; the
// picture itself is read back and compared.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/select.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto QUIET = std::chrono::milliseconds(1000);  // no picture for so long: the program waits
constexpr auto KEY_QUIET = std::chrono::milliseconds(300);
constexpr auto CHECK_AFTER = std::chrono::milliseconds(30);  // nothing drawn for so long: read the window
constexpr auto GIVE_UP = std::chrono::seconds(20);

struct Probe {
    Display* display = nullptr;
    Window root = 0;
    int damageEvent = 0;
    Damage damage = 0;
    pid_t child = 0;
    Window window = 0;
};

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void Fail(const std::string& why) {
    std::fprintf(stderr, "window_probe: %s\n", why.c_str());
    std::exit(1);
}

bool OwnedBy(Probe& probe, Window window) {
    Atom pidAtom = XInternAtom(probe.display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(probe.display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && count == 1 && format == 32) {
        owned = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == probe.child;
    }
    if (data != nullptr) XFree(data);
    return owned;
}

// The window's pixels, read through shared memory (a plain XGetImage of a
// 960 x 720 window takes long enough to delay the next damage report).
std::vector<std::uint32_t> Picture(Probe& probe) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(probe.display, probe.window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return {};
    }
    XShmSegmentInfo segment{};
    XImage* image =
        XShmCreateImage(probe.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                        &segment, static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height));
    if (image == nullptr) return {};
    std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(probe.display, &segment);
    std::vector<std::uint32_t> pixels;
    if (XShmGetImage(probe.display, probe.window, image, 0, 0, AllPlanes)) {
        pixels.resize(bytes / sizeof(std::uint32_t) + 2);
        pixels[0] = static_cast<std::uint32_t>(attributes.width);
        pixels[1] = static_cast<std::uint32_t>(attributes.height);
        std::memcpy(pixels.data() + 2, image->data, bytes);
    }
    XShmDetach(probe.display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    return pixels;
}

// Waits for the next X event, at most until the deadline; false when none came.
bool NextEvent(Probe& probe, XEvent& event, Clock::time_point deadline) {
    while (XPending(probe.display) == 0) {
        auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        int fd = ConnectionNumber(probe.display);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        timeval timeout{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
        select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
    XNextEvent(probe.display, &event);
    return true;
}

// Takes one event: notes the program's window when it is mapped, and tells
// whether something was drawn on the screen.
bool TakeEvent(Probe& probe, const XEvent& event) {
    if (event.type == MapNotify && probe.window == 0 && OwnedBy(probe, event.xmap.window)) {
        probe.window = event.xmap.window;
        return true;
    }
    if (event.type == probe.damageEvent + XDamageNotify) {
        XDamageSubtract(probe.display, probe.damage, None, None);
        return true;
    }
    return false;
}

void Launch(Probe& probe, char** program) {
    probe.window = 0;
    XSync(probe.display, False);
    while (XPending(probe.display) != 0) {
        XEvent event;
        XNextEvent(probe.display, &event);
        if (event.type == probe.damageEvent + XDamageNotify) XDamageSubtract(probe.display, probe.damage, None, None);
    }
    if (posix_spawn(&probe.child, program[0], nullptr, nullptr, program, environ) != 0) {
        Fail("cannot start the program");
    }
}

void Stop(Probe& probe) {
    kill(probe.child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(probe.child, nullptr, WNOHANG) == probe.child) return;
        usleep(10000);
    }
    kill(probe.child, SIGKILL);
    waitpid(probe.child, nullptr, 0);
}

// Waits until the program's window shows a picture and nothing more comes for
// a second; gives the picture.
std::vector<std::uint32_t> SettledPicture(Probe& probe) {
    auto giveUp = Clock::now() + GIVE_UP;
    auto drawnAt = Clock::now();
    XEvent event;
    while (Clock::now() < giveUp) {
        if (NextEvent(probe, event, std::min(giveUp, drawnAt + QUIET))) {
            if (TakeEvent(probe, event)) drawnAt = Clock::now();
        } else if (probe.window != 0) {
            std::vector<std::uint32_t> picture = Picture(probe);
            if (!picture.empty()) return picture;
        }
    }
    Fail("the program's window never settled");
    return {};
}

// Launch to the first moment the window shows the settled picture. The
// window is read only once nothing more is drawn for a while: reading it
// while the program still draws would hold up the X server, and with it the
// program.
double StartupMilliseconds(Probe& probe, char** program, const std::vector<std::uint32_t>& settled) {
    auto start = Clock::now();
    Launch(probe, program);
    auto giveUp = start + GIVE_UP;
    Clock::time_point drawnAt{};
    XEvent event;
    while (Clock::now() < giveUp) {
        bool got = NextEvent(probe, event, drawnAt == Clock::time_point{} ? giveUp : drawnAt + CHECK_AFTER);
        if (got) {
            if (TakeEvent(probe, event) && probe.window != 0) drawnAt = Clock::now();
            continue;
        }
        if (drawnAt != Clock::time_point{} && Picture(probe) == settled) {
            Stop(probe);
            return Milliseconds(drawnAt - start);
        }
        drawnAt = Clock::time_point{};
    }
    Stop(probe);
    Fail("the window never showed its settled picture");
    return 0;
}

void PressKey(Probe& probe, const char* name) {
    KeySym symbol = XStringToKeysym(name);
    KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(probe.display, symbol);
    if (code == 0) Fail(std::string("no key ") + name);
    XSetInputFocus(probe.display, probe.window, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(probe.display, code, True, CurrentTime);
    XTestFakeKeyEvent(probe.display, code, False, CurrentTime);
    XFlush(probe.display);
}

struct KeyPictures {
    double firstMs = -1;  // press to the first picture it brings
    double lastMs = -1;   // and to the last one (none for 300 ms after it)
};

// Presses the key at a moment unrelated to the program's frames, and times
// the pictures that follow it (none for a second and a half: -1).
KeyPictures TimeKey(Probe& probe, const char* name) {
    static unsigned seed = 12345;
    seed = seed * 1103515245 + 12345;
    usleep(seed >> 16 & 0x3FFF);  // 0 to 16 ms
    auto pressed = Clock::now();
    PressKey(probe, name);
    KeyPictures pictures;
    XEvent event;
    auto deadline = pressed + std::chrono::milliseconds(1500);
    while (NextEvent(probe, event, deadline)) {
        if (TakeEvent(probe, event)) {
            auto now = Clock::now();
            if (pictures.firstMs < 0) pictures.firstMs = Milliseconds(now - pressed);
            pictures.lastMs = Milliseconds(now - pressed);
            deadline = now + KEY_QUIET;
        }
    }
    return pictures;
}

double CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void Report(const char* what, std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    std::printf("%s: median %.1f  min %.1f  max %.1f  (%zu runs)\n", what, figures[figures.size() / 2], figures.front(),
                figures.back(), figures.size());
}

void PressUnlessDash(Probe& probe, const char* key) {
    if (std::strcmp(key, "-") == 0) return;
    PressKey(probe, key);
    SettledPicture(probe);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) Fail("usage: window_probe startup|keys|cpu ... PROGRAM [ARGUMENTS...]");
    Probe probe;
    for (int tries = 0; tries < 5 && probe.display == nullptr; ++tries) {
        probe.display = XOpenDisplay(nullptr);
        if (probe.display == nullptr) usleep(200000);  // a busy server may refuse for a moment
    }
    if (probe.display == nullptr) Fail("no X display");
    int damageError = 0;
    if (!XDamageQueryExtension(probe.display, &probe.damageEvent, &damageError)) Fail("no DAMAGE extension");
    probe.root = DefaultRootWindow(probe.display);
    XSelectInput(probe.display, probe.root, SubstructureNotifyMask);
    probe.damage = XDamageCreate(probe.display, probe.root, XDamageReportNonEmpty);

    std::string mode = argv[1];
    if (mode == "startup") {
        int runs = std::atoi(argv[2]);
        char** program = argv + 3;
        Launch(probe, program);
        std::vector<std::uint32_t> settled = SettledPicture(probe);
        Stop(probe);
        std::vector<double> figures;
        for (int run = 0; run < runs; ++run) figures.push_back(StartupMilliseconds(probe, program, settled));
        Report("launch to complete picture, ms", figures);
    } else if (mode == "keys" && argc >= 7) {
        int count = std::atoi(argv[2]);
        Launch(probe, argv + 6);
        SettledPicture(probe);
        PressUnlessDash(probe, argv[3]);
        std::vector<double> first;
        std::vector<double> last;
        for (int i = 0; i < count; ++i) {
            KeyPictures pictures = TimeKey(probe, argv[4 + i % 2]);
            if (pictures.firstMs < 0) Fail(std::string("no picture after ") + argv[4 + i % 2]);
            first.push_back(pictures.firstMs);
            last.push_back(pictures.lastMs);
        }
        Stop(probe);
        Report("key press to its first picture, ms", first);
        Report("key press to its last picture, ms", last);
    } else if (mode == "cpu" && argc >= 6) {
        double seconds = std::atof(argv[2]);
        Launch(probe, argv + 5);
        SettledPicture(probe);
        PressUnlessDash(probe, argv[3]);
        if (std::strcmp(argv[4], "-") != 0) PressKey(probe, argv[4]);
        usleep(500000);
        double cpuStart = CpuSeconds(probe.child);
        auto wallStart = Clock::now();
        usleep(static_cast<useconds_t>(seconds * 1e6));
        double wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
        double share = (CpuSeconds(probe.child) - cpuStart) / wallSeconds;
        Stop(probe);
        std::printf("share of a core: %.1f%%\n", share * 100);
    } else {
        Fail("unknown mode " + mode);
    }
    XCloseDisplay(probe.display);
    return 0;
}
