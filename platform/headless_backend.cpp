/*
 * Simulates the machine's screen, palette, keyboard, mouse and clock in one shared state object,
 * driven by a time-ordered script of input events. The Headless functions fill the script and read
 * the state, while the program under test reaches the same state through the installed table of
 * functions. Time passes only through MoveClockTo, which applies the events it crosses, so input
 * arrives as a side effect of waiting, polling or other service calls. UseHeadlessBackend must
 * come before the script is filled, because it replaces the whole state.
 */
#include "headless_backend.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pc_backend.h"
#include "pc_key_buffer.h"
#include "pc_machine.h"
#include "pc_mouse_model.h"
#include "pc_scan_codes.h"
#include "pc_timing.h"
#include "vga_default_palette.h"

namespace {
enum class EventKind : std::uint8_t { KEY, MOVE, PRESS, RELEASE, WHEEL };

struct ScriptEvent {
    std::uint64_t atUs;
    EventKind kind;
    std::uint16_t key;  // KEY: the key word (pc_machine.h)
    int column;         // MOVE
    int row;            // MOVE
    int button;         // PRESS, RELEASE; WHEEL: the notches
};

// The time one fruitless poll costs. It must be above zero, or a polling loop would never reach
// the next event or the idle limit.
constexpr std::uint64_t POLL_STEP_US = 1000;

struct HeadlessState {
    std::uint64_t nowUs = 0;
    std::uint8_t videoMode = VIDEO_MODE_TEXT;
    std::uint8_t screen[PC_SCREEN_BYTES] = {};
    std::uint8_t palette[VGA_PALETTE_ENTRIES * 3] = {};
    std::vector<ScriptEvent> script;  // in the order they take effect
    // Splits the script: events before this index have been applied, those from it on are still to
    // come.
    std::size_t nextEvent = 0;
    std::uint64_t lastEventUs = 0;
    std::uint64_t idleLimitUs = 60000 * 1000ULL;
    bool applying = false;
    bool mousePresent = true;
    MouseDriverModel mouse;
    PcKeyBuffer keys;
    std::string windowTitle;
};

HeadlessState state;

void ApplyEvent(const ScriptEvent& event) {
    switch (event.kind) {
        case EventKind::KEY: KeyBufferPut(state.keys, event.key); break;
        case EventKind::MOVE:
            // The driver counts two units per column, so column 319 is stored as 638, and a column
            // of 400 is clamped to the same value.
            state.mouse.x = static_cast<std::uint16_t>(2 * std::clamp(event.column, 0, PC_SCREEN_WIDTH - 1));
            state.mouse.y = static_cast<std::uint16_t>(std::clamp(event.row, 0, PC_SCREEN_HEIGHT - 1));
            break;
        case EventKind::PRESS:
        case EventKind::RELEASE: DriverModelButton(state.mouse, event.button, event.kind == EventKind::PRESS); break;
        case EventKind::WHEEL: DriverModelWheel(state.mouse, event.button); break;
    }
}

// Moves the clock to the given moment (never back), applying every event on
// the way at its own time.
void MoveClockTo(std::uint64_t targetUs) {
    // A nested call, made from a handler while an event is being applied, skips the events and
    // only moves the clock. The outer loop goes on with the remaining events afterwards.
    if (!state.applying) {
        state.applying = true;  // a handler calling services must not re-enter
        try {
            while (state.nextEvent < state.script.size() && state.script[state.nextEvent].atUs <= targetUs) {
                // Copied, and the index moved on, before it is applied: a handler that adds an
                // event can make the vector reallocate, and the new event must land after this
                // one.
                ScriptEvent event = state.script[state.nextEvent++];
                // An event scheduled in the past is applied at the present time, as the clock does
                // not go back.
                state.nowUs = std::max(state.nowUs, event.atUs);
                ApplyEvent(event);
            }
        } catch (...) {
            // If the flag stayed set after an exception, no later call would apply events.
            state.applying = false;
            throw;
        }
        state.applying = false;
    }
    state.nowUs = std::max(state.nowUs, targetUs);
}

void ApplyDueEvents() {
    MoveClockTo(state.nowUs);
}

void AddEvent(const ScriptEvent& event) {
    // Stable: after every event of the same time, never before one already applied.
    auto first = state.script.begin() + static_cast<std::ptrdiff_t>(state.nextEvent);
    // The search starts at the first event still to come. With 10, 20 and 20 ms pending, a new
    // event at 20 goes last and one at 15 goes second; one earlier than the clock goes before all
    // three if its time is below 10.
    auto at = std::upper_bound(first, state.script.end(), event.atUs,
                               [](std::uint64_t atUs, const ScriptEvent& other) { return atUs < other.atUs; });
    state.script.insert(at, event);
    state.lastEventUs = std::max(state.lastEventUs, event.atUs);
}

std::string Milliseconds(std::uint64_t us) {
    return std::to_string(us / 1000) + " ms";
}

// A poll that found nothing new: time passes, and a program still polling
// long after the script ended is waiting for input that never comes.
void PollFoundNothing() {
    MoveClockTo(state.nowUs + POLL_STEP_US);
    // Both conditions must hold, and the limit itself is still allowed: with the last event at 5
    // ms and a limit of 100 ms, a clock at 105 ms passes and one at 106 ms throws.
    if (state.nextEvent == state.script.size() && state.nowUs > state.lastEventUs + state.idleLimitUs) {
        throw HeadlessScriptExhausted("the program waited for input after the script ran out (clock at " +
                                      Milliseconds(state.nowUs) + ", last script event at " +
                                      Milliseconds(state.lastEventUs) + ", idle limit " +
                                      Milliseconds(state.idleLimitUs) + ")");
    }
}

void SetVideoMode(std::uint8_t mode) {
    // Events already due are applied first, so their handlers run while the old mode and picture
    // are still in place.
    ApplyDueEvents();
    state.videoMode = mode;
    if (mode == VIDEO_MODE_13H) {
        std::memset(state.screen, 0, sizeof state.screen);
        VgaDefaultPalette(state.palette);
    }
}

std::uint8_t* Memory() {
    ApplyDueEvents();
    return state.screen;
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    ApplyDueEvents();
    state.palette[index * 3 + 0] = DacComponent(red);
    state.palette[index * 3 + 1] = DacComponent(green);
    state.palette[index * 3 + 2] = DacComponent(blue);
}

void WaitRetrace() {
    ApplyDueEvents();
    // The frame is worked out from the clock as it stands after the due events, whose handlers may
    // have moved it.
    MoveClockTo(VgaNextFrameStart(state.nowUs));
}

// BiosReadKey on an empty buffer: the clock moves to the script's next key,
// which puts it in the buffer.
void AwaitKey() {
    // Looks only at events still to come. Mouse events before the key found are applied on the way
    // to it, and the idle limit plays no part here: without a further key the wait fails at once.
    auto first = state.script.begin() + static_cast<std::ptrdiff_t>(state.nextEvent);
    auto key =
        std::find_if(first, state.script.end(), [](const ScriptEvent& event) { return event.kind == EventKind::KEY; });
    if (key == state.script.end()) {
        throw HeadlessScriptExhausted("the program waited for a key after the script ran out (clock at " +
                                      Milliseconds(state.nowUs) + ")");
    }
    MoveClockTo(key->atUs);
}

std::uint64_t NowUs() {
    return state.nowUs;
}

bool DriverPresent() {
    return state.mousePresent;
}

void NoPointerToShow() {}

void SetWindowTitle(const char* title) {
    state.windowTitle = title;
}

// The table holds addresses inside the global state. They stay valid across a reset, since
// UseHeadlessBackend assigns a fresh value to the same object instead of creating another.
constexpr PcBackend HEADLESS_BACKEND = {
    .setVideoMode = SetVideoMode,
    .vgaMemory = Memory,
    .setDacEntry = SetDacEntry,
    .waitRetrace = WaitRetrace,
    .setWindowTitle = SetWindowTitle,
    .mouse = &state.mouse,
    .keys = &state.keys,
    .keepUp = ApplyDueEvents,
    .nowUs = NowUs,
    .driverPresent = DriverPresent,
    .pointerChanged = NoPointerToShow,
    .pollFoundNothing = PollFoundNothing,
    .awaitKey = AwaitKey,
};

std::uint64_t Us(std::uint32_t ms) {
    // Widened before the multiplication: 5000000 ms gives 5000000000 us, which does not fit in 32
    // bits.
    return static_cast<std::uint64_t>(ms) * 1000;
}
}  // namespace

void UseHeadlessBackend() {
    state = HeadlessState();
    PcInstallBackend(HEADLESS_BACKEND);
}

void HeadlessSetMousePresent(bool present) {
    state.mousePresent = present;
}

void HeadlessKey(std::uint32_t atMs, std::uint8_t character, std::uint8_t scanCode) {
    AddEvent({Us(atMs), EventKind::KEY, PcKeyWord(scanCode, character), 0, 0, 0});
}

void HeadlessExtendedKey(std::uint32_t atMs, std::uint8_t scanCode) {
    HeadlessKey(atMs, 0, scanCode);
}

void HeadlessType(std::uint32_t atMs, std::string_view text) {
    for (char c : text) {
        auto character = static_cast<std::uint8_t>(c);
        // The time goes up after each character, so "abc" at 100 ms yields keys at 100, 101 and
        // 102 ms.
        HeadlessKey(atMs++, character, ScanCodeForCharacter(character));
    }
}

void HeadlessMouseMove(std::uint32_t atMs, int column, int row) {
    AddEvent({Us(atMs), EventKind::MOVE, 0, column, row, 0});
}

void HeadlessMousePress(std::uint32_t atMs, int button) {
    // Buttons outside the range are moved to its nearest end: -1 becomes 0 and 7 becomes 2.
    AddEvent({Us(atMs), EventKind::PRESS, 0, 0, 0, std::clamp(button, 0, 2)});
}

void HeadlessMouseRelease(std::uint32_t atMs, int button) {
    AddEvent({Us(atMs), EventKind::RELEASE, 0, 0, 0, std::clamp(button, 0, 2)});
}

void HeadlessMouseWheel(std::uint32_t atMs, int notches) {
    AddEvent({Us(atMs), EventKind::WHEEL, 0, 0, 0, notches});
}

void HeadlessSetIdleLimit(std::uint32_t ms) {
    state.idleLimitUs = Us(ms);
}

std::uint32_t HeadlessNowMs() {
    return static_cast<std::uint32_t>(state.nowUs / 1000);
}

std::uint64_t HeadlessNowUs() {
    return state.nowUs;
}

void HeadlessAdvance(std::uint32_t ms) {
    // Counts from the present clock, unlike the script functions, whose times count from the
    // reset.
    MoveClockTo(state.nowUs + Us(ms));
}

std::uint8_t HeadlessVideoMode() {
    return state.videoMode;
}

const std::uint8_t* HeadlessScreen() {
    // Gives the live memory without applying due events, so looking at the screen does not change
    // the run. The pointer shows later drawing too.
    return state.screen;
}

const std::uint8_t* HeadlessPalette() {
    return state.palette;
}

int HeadlessPointerShown() {
    return state.mouse.pointerCounter;
}

bool HeadlessHandlerInstalled() {
    return state.mouse.handler != nullptr;
}

int HeadlessKeysBuffered() {
    return KeyBufferCount(state.keys);
}

const char* HeadlessWindowTitle() {
    return state.windowTitle.c_str();
}
