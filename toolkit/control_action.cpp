// What a control does when it is hit, hitting one from the application, and
// creating controls.
#include <new>

#include "control_size.h"
#include "controls.h"
#include "heap.h"
#include "input.h"
#include "line_editor.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
// Turns a hit into its effect. ControlAction picks a routine by the control's kind; that routine
// updates the control or calls its handler, and results reach the program through target.
// ActivateControl takes the same path for a hit made by the application and moves currentControl
// along. AddControl grows a list at its head, starting from a copy of the control already there.
constexpr std::uint16_t TOGGLE_ON = 0x0100;

void StoreWord(void* place, std::uint16_t value) {
    if (place != nullptr) *static_cast<std::uint16_t*>(place) = value;
}

void StepControl(Control& c) {
    // The direction comes from c, but value, limit and CF_CYCLE are those of the stepped control.
    // With CF_LINKED, target must therefore point to a Control.
    Control& stepped = (c.flags & CF_LINKED) ? *static_cast<Control*>(c.target) : c;
    if (c.flags & CF_STEP_UP) {
        if (stepped.value < stepped.limit) {
            ++stepped.value;
        } else if (stepped.flags & CF_CYCLE) {
            stepped.value = 0;
        }
    }
    if (c.flags & CF_STEP_DOWN) {
        if (stepped.value != 0) {
            --stepped.value;
        } else if (stepped.flags & CF_CYCLE) {
            stepped.value = stepped.limit;
        }
    }
    if (c.kind == CK_TOGGLE) {
        // Only bit 8 flips, so the low byte, which LookOf takes as the face colour while on,
        // survives: 0x000E becomes 0x010E, then 0x000E again. The target gets a single byte, hence
        // the return before StoreWord, which writes two.
        c.extent ^= TOGGLE_ON;
        if (c.target != nullptr) *static_cast<std::uint8_t*>(c.target) = c.extent > 0xFF ? 1 : 0;
        return;
    }
    if (c.flags & (CF_STEP_UP | CF_STEP_DOWN)) {
        StoreWord(stepped.target, stepped.value);
        DrawControl(&stepped, false);
    }
}

void CycleLabel(Control& c) {
    if (!(c.flags & CF_CYCLE)) return;
    ++c.value;
    // The limit itself is a valid value: with limit 2 the label runs 0, 1, 2, 0.
    if (c.value > c.limit) c.value = 0;
    StoreWord(c.target, c.value);
}

// The knob goes to the nearest step: (offset * limit + extent / 2) / extent,
// in 16-bit words.
void MoveSlider(Control& c, std::int16_t offset) {
    if (SliderIsEmpty(c)) return;
    if (c.target == nullptr) c.target = c.data;
    const auto scaled =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(offset)) * c.limit);
    // Half the extent rounds to the nearest step: offset 23, limit 10 and extent 50 give (230 +
    // 25) / 50 = 5.
    c.value = static_cast<std::uint16_t>(static_cast<std::uint16_t>(scaled + c.extent / 2) / c.extent);
    StoreWord(c.target, c.value);
}

void HitArea(Control& c, std::int16_t px, std::int16_t py) {
    const auto rx = static_cast<std::int16_t>(px - c.x);
    const auto ry = static_cast<std::int16_t>(py - c.y);
    const auto* handlers = static_cast<const AreaHandlers*>(c.data);
    // The action handler takes precedence; the AreaHit is stored only when there is none.
    if (handlers != nullptr && handlers->action != nullptr) {
        handlers->action(px, py, rx, ry, &c);
    } else if (c.target != nullptr) {
        *static_cast<AreaHit*>(c.target) = AreaHit{px, py, rx, ry, &c};
    }
}
}  // namespace

void ControlAction(Control* c, std::int16_t px, std::int16_t py) {
    switch (c->kind) {
        case CK_BUTTON:
        case CK_TOGGLE: StepControl(*c); break;
        case CK_LABEL: CycleLabel(*c); break;
        case CK_TEXTFIELD: EditTextField(c); break;
        case CK_HSLIDER: MoveSlider(*c, static_cast<std::int16_t>(px - c->x)); break;
        case CK_VSLIDER: MoveSlider(*c, static_cast<std::int16_t>(py - c->y)); break;
        case CK_AREA: HitArea(*c, px, py); break;
        default: break;
    }
}

void ActivateControl(Control* c, std::int16_t px, std::int16_t py) {
    if (!Toolkit().useBackBuffer) MouseHide();
    // Must come before currentControl changes, or the old control would stay drawn as highlighted.
    if (Toolkit().currentControl != nullptr) DrawControl(Toolkit().currentControl, false);
    ControlAction(c, px, py);
    Toolkit().currentControl = c;
    if (!Toolkit().useBackBuffer) MouseShow();
}

void AddControl(Control*& created, ControlList& list, std::uint16_t hotkey, std::int16_t x, std::int16_t y) {
    auto* c = new (HeapAllocate(sizeof(Control))) Control();
    if (list != nullptr) {
        *c = *list;                                                    // a clone of the list's first control
        if (c->kind == CK_BUTTON || c->kind == CK_TOGGLE) ++c->value;  // shows the set's next frame
    }
    // The copy brought the first control's target along; without this both would store their
    // results in the same place.
    c->target = nullptr;
    c->next = list;
    c->hotkey = hotkey;
    c->x = x;
    c->y = y;
    list = c;
    created = c;
}
