// Which control of a list an input hits.
#include "control_size.h"
#include "controls.h"
#include "screen.h"

namespace {
constexpr std::uint16_t MOUSE_BUTTON_BITS = 0x0003;  // left and right; the middle is never matched

std::uint8_t UpperCase(std::uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - ('a' - 'A')) : key;
}

// CF_LEFT and CF_RIGHT have the same bits as the mouse buttons in input, so one AND matches them.
// Without CF_CLICK a button that is merely held also hits; with it a fresh press is needed.
bool MouseHits(const Control& c, std::uint16_t input, std::int16_t px, std::int16_t py) {
    const bool byButton =
        (input & c.flags & MOUSE_BUTTON_BITS) != 0 && (!(c.flags & CF_CLICK) || (input & INPUT_PRESS));
    const bool byWheel = (input & INPUT_WHEEL) && (c.flags & CF_WHEEL);
    if (!byButton && !byWheel) return false;
    const ControlExtent size = ControlSize(c);
    return PointInRect(px, py, c.x, BodyRight(c, size), c.y, BodyBottom(c, size));
}
}  // namespace

// Only the typed key is raised to upper case, so a hotkey of 'A' answers to both cases but one of
// 'a' only to 'a'.
bool KeyHitsControl(const Control& c, std::uint8_t key) {
    return (c.flags & CF_HOTKEY) && (c.hotkey == key || c.hotkey == UpperCase(key));
}

std::uint16_t HitTest(ControlList list, std::uint16_t input, std::uint8_t key, std::int16_t px, std::int16_t py,
                      Control*& hit) {
    ControlFontScope font;
    hit = nullptr;
    // The first match wins, so where controls overlap, the one AddControl put in last is found
    // first.
    for (Control* c = list; c != nullptr; c = c->next) {
        if (c->flags & (CF_HIDDEN | CF_DISABLED)) continue;
        if (KeyHitsControl(*c, key) || MouseHits(*c, input, px, py)) {
            hit = c;
            return c->hotkey;
        }
    }
    return 0;
}
