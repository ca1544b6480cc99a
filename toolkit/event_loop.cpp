// The toolkit's one modal input loop: queued presses, the live mouse state,
// keys and the idle default, matched against a control list.
#include "event_loop.h"

#include "controls.h"
#include "input.h"
#include "pc_services.h"
#include "screen.h"

std::uint16_t idleTicks = 0;
std::uint16_t pollTicks = 0;
std::uint16_t lastIdleTick = 0;
std::uint16_t lastPollTick = 0;

namespace {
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
    DrawControl(currentControl, false);
    currentControl = nullptr;
}
}  // namespace

std::uint8_t RunEventLoop(std::uint8_t defaultKey, ControlList list) {
    std::int16_t x = 0;  // before the first look of a call: the top-left corner
    std::int16_t y = 0;
    std::uint8_t key = 0;
    while (key == 0) {
        std::uint16_t input = 0;
        const std::uint16_t pollTickBefore = lastPollTick;
        bool looked = false;

        if (TicksSince(lastPollTick) >= pollTicks) {
            looked = true;
            lastPollTick = Ticks();
            std::uint16_t buttons = 0, mouseX = 0, mouseY = 0;
            if (NextMouseEvent(buttons, mouseX, mouseY)) {
                input = static_cast<std::uint16_t>(buttons | INPUT_PRESS);
            } else {
                input = MouseState(mouseX, mouseY);
            }
            x = static_cast<std::int16_t>(mouseX / 2);  // the driver counts 640 across
            y = static_cast<std::int16_t>(mouseY);
        }

        if (input == 0 && KeyPressed()) {
            key = ReadKey();
            input |= INPUT_KEY;
        }

        if (TicksSince(lastIdleTick) >= idleTicks && !(input & (INPUT_PRESS | INPUT_KEY)) &&
            (input == 0 || pollTickBefore > lastIdleTick)) {
            lastIdleTick = Ticks();
            key = defaultKey;
            input |= INPUT_KEY;
        }

        if (input != 0) {
            Control* hit = nullptr;
            const std::uint16_t code = HitTest(list, input, key, x, y, hit);
            if (code != 0 || currentControl != nullptr) {
                WaitRetrace();
                MouseHide();
                DrawControl(currentControl, false);
                if (code != 0) {
                    ControlAction(hit, x, y);
                    DrawControl(hit, true);
                    currentControl = hit;
                    key = static_cast<std::uint8_t>(code);
                } else {
                    currentControl = nullptr;
                }
                MouseShow();
            }
        } else if (looked && currentControl != nullptr) {
            WaitRetrace();
            MouseHide();
            LetGoOfCurrent();
            MouseShow();
        }
    }
    return key;
}
