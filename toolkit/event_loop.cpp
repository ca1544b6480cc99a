// The toolkit's one modal input loop: queued presses, the live mouse state,
// the wheel, keys and the idle default, matched against a control list.
#include "event_loop.h"

#include "controls.h"
#include "input.h"
#include "pc_services.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
constexpr std::int16_t WHEEL_NOTCHES_KEPT = 127;  // as many as the driver counts between two looks

// The BIOS tick count as the loop reads it: its low 16 bits, differences
// taken modulo 65536 so that they survive the counter's wrap.
std::uint16_t Ticks() {
    return static_cast<std::uint16_t>(BiosTickCount());
}

std::uint16_t TicksSince(std::uint16_t tick) {
    return static_cast<std::uint16_t>(Ticks() - tick);
}

// Redraws the highlighted control plain; the caller hides the pointer.
void LetGoOfCurrent() {
    DrawControl(Toolkit().currentControl, false);
    Toolkit().currentControl = nullptr;
}

// The wheel's notches since the last look join those still waiting.
void KeepWheelNotches(std::int8_t notches) {
    int waiting = Toolkit().wheelNotches + notches;
    if (waiting > WHEEL_NOTCHES_KEPT) waiting = WHEEL_NOTCHES_KEPT;
    if (waiting < -WHEEL_NOTCHES_KEPT) waiting = -WHEEL_NOTCHES_KEPT;
    Toolkit().wheelNotches = static_cast<std::int16_t>(waiting);
}

// One waiting notch, taken: -1, 1, or 0 when none waits.
std::int8_t TakeWheelNotch() {
    if (Toolkit().wheelNotches == 0) return 0;
    const std::int8_t notch = Toolkit().wheelNotches > 0 ? 1 : -1;
    Toolkit().wheelNotches = static_cast<std::int16_t>(Toolkit().wheelNotches - notch);
    return notch;
}

// A held button on a repeating button or toggle, found at a look that is
// neither its press nor the first look of its hold, before the repeat delay.
bool RepeatWaits(const Control& hit, std::uint16_t input, std::uint8_t key, bool holdJustSeen) {
    if (input & (INPUT_PRESS | INPUT_WHEEL)) return false;
    if (hit.kind != CK_BUTTON && hit.kind != CK_TOGGLE) return false;
    if ((input & INPUT_KEY) && KeyHitsControl(hit, key)) return false;
    return !holdJustSeen && TicksSince(Toolkit().holdStartTick) < REPEAT_DELAY_TICKS;
}
}  // namespace

std::uint8_t RunEventLoop(std::uint8_t defaultKey, ControlList list) {
    std::int16_t x = 0;  // before the first look of a call: the top-left corner
    std::int16_t y = 0;
    std::uint8_t key = 0;
    while (key == 0) {
        std::uint16_t input = 0;
        const std::uint16_t pollTickBefore = Toolkit().lastPollTick;
        bool looked = false;
        bool holdJustSeen = false;
        std::int8_t notch = 0;
        bool idleFired = false;

        if (TicksSince(Toolkit().lastPollTick) >= Toolkit().pollTicks) {
            looked = true;
            Toolkit().lastPollTick = Ticks();
            std::uint16_t buttons = 0, mouseX = 0, mouseY = 0;
            if (NextMouseEvent(buttons, mouseX, mouseY)) {
                input = static_cast<std::uint16_t>(buttons | INPUT_PRESS);
                Toolkit().holdStartTick = Toolkit().lastPollTick;
                Toolkit().buttonsHeld = true;
            } else {
                const std::uint16_t state = MouseState(mouseX, mouseY);
                input = MouseStateButtons(state);
                holdJustSeen = input != 0 && !Toolkit().buttonsHeld;  // a hold whose press the queue did not bring
                if (holdJustSeen) Toolkit().holdStartTick = Toolkit().lastPollTick;
                Toolkit().buttonsHeld = input != 0;
                KeepWheelNotches(MouseStateWheel(state));
                notch = TakeWheelNotch();
                if (notch != 0) input = INPUT_WHEEL;  // a notch comes alone; held buttons wait a look
            }
            x = static_cast<std::int16_t>(mouseX / 2);  // the driver counts 640 across
            y = static_cast<std::int16_t>(mouseY);
        }

        if (input == 0 && KeyPressed()) {
            key = ReadKey();
            input |= INPUT_KEY;
        }

        if (TicksSince(Toolkit().lastIdleTick) >= Toolkit().idleTicks &&
            !(input & (INPUT_PRESS | INPUT_KEY | INPUT_WHEEL)) &&
            (input == 0 || pollTickBefore > Toolkit().lastIdleTick)) {
            Toolkit().lastIdleTick = Ticks();
            key = defaultKey;
            input |= INPUT_KEY;
            idleFired = true;
        }

        Control* hit = nullptr;
        bool hitByKey = false;
        if (input != 0) {
            std::uint16_t code = HitTest(list, input, key, x, y, hit);
            if (code != 0 && RepeatWaits(*hit, input, key, holdJustSeen)) {
                // The held button waits for its repeat: it stays highlighted
                // and acts on nothing, and only a key that came along is tried.
                input &= static_cast<std::uint16_t>(~MOUSE_BUTTONS);
                if (input == 0) continue;
                code = HitTest(list, input, key, x, y, hit);
            }
            hitByKey = hit != nullptr && (input & INPUT_KEY) && KeyHitsControl(*hit, key);
            if (code != 0 || Toolkit().currentControl != nullptr) {
                WaitRetrace();
                MouseHide();
                DrawControl(Toolkit().currentControl, false);
                if (code != 0) {
                    ControlAction(hit, x, y);
                    DrawControl(hit, true);
                    Toolkit().currentControl = hit;
                    key = static_cast<std::uint8_t>(code);
                } else {
                    Toolkit().currentControl = nullptr;
                }
                MouseShow();
            }
        } else if (looked && Toolkit().currentControl != nullptr) {
            WaitRetrace();
            MouseHide();
            LetGoOfCurrent();
            MouseShow();
        }
        Toolkit().wheelTurn = notch;
        Toolkit().defaultKeyReturned = idleFired && (hit == nullptr || hitByKey);
    }
    return key;
}

void NoteLoopLookedNow() {
    Toolkit().lastPollTick = Ticks();
}

void NoteLoopIdleNow() {
    Toolkit().lastIdleTick = Ticks();
}
