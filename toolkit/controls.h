// Controls: buttons, toggles, text fields, labels, sliders and custom areas,
// chained in lists; their look, drawing, hit test, creation and actions.
#pragma once

#include <cstdint>

#include "fonts.h"
#include "short_string.h"

// Kinds.
constexpr std::uint8_t CK_BUTTON = 0;
constexpr std::uint8_t CK_TOGGLE = 1;
constexpr std::uint8_t CK_TEXTFIELD = 2;
constexpr std::uint8_t CK_LABEL = 3;
constexpr std::uint8_t CK_HSLIDER = 4;
constexpr std::uint8_t CK_VSLIDER = 5;
constexpr std::uint8_t CK_AREA = 6;

// Flags.
constexpr std::uint16_t CF_LEFT = 0x0001;
constexpr std::uint16_t CF_RIGHT = 0x0002;
constexpr std::uint16_t CF_WHEEL = 0x0004;  // a notch of the mouse wheel over it hits it
constexpr std::uint16_t CF_CLICK = 0x0008;
constexpr std::uint16_t CF_HOTKEY = 0x0010;
constexpr std::uint16_t CF_SINK = 0x0020;
constexpr std::uint16_t CF_DISABLED = 0x0040;
constexpr std::uint16_t CF_HIDDEN = 0x0080;
constexpr std::uint16_t CF_NOFRAME = 0x0100;
constexpr std::uint16_t CF_NOFILL = 0x0200;
constexpr std::uint16_t CF_STEP_UP = 0x0400;
constexpr std::uint16_t CF_STEP_DOWN = 0x0800;
constexpr std::uint16_t CF_CYCLE = 0x1000;
constexpr std::uint16_t CF_THICK = 0x2000;
constexpr std::uint16_t CF_THIN = 0x4000;
constexpr std::uint16_t CF_LINKED = 0x8000;

// Input word bits (bits 0-2 are the mouse buttons).
constexpr std::uint16_t INPUT_PRESS = 0x0008;
constexpr std::uint16_t INPUT_KEY = 0x0010;
constexpr std::uint16_t INPUT_WHEEL = 0x0020;  // one notch of the wheel, at the pointer

struct Control {
    Control* next = nullptr;
    void* data = nullptr;    // by kind: BitmapSet, ShortString, StringListItem, AreaHandlers, slider default place
    void* target = nullptr;  // where the action stores its result; with CF_LINKED the stepped Control
    std::uint16_t hotkey = 0;
    std::uint16_t value = 0;
    std::uint16_t extent = 0;
    std::uint16_t limit = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t flags = 0;
    std::uint8_t kind = 0;
};

using ControlList = Control*;

struct StringListItem {
    StringListItem* next;
    ShortString text;
};

struct AreaHandlers {
    void (*action)(std::int16_t px, std::int16_t py, std::int16_t rx, std::int16_t ry, Control* c);
    void (*draw)(Control* c, bool highlighted);
};

struct AreaHit {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t relativeX = 0;
    std::int16_t relativeY = 0;
    Control* control = nullptr;
};

struct ControlExtent {
    std::uint16_t w;
    std::uint16_t h;
};

ControlExtent ControlSize(const Control& c);
void DrawControl(Control* c, bool highlighted);
void DrawControlList(ControlList list);
void DrawControlInColour(Control* c, std::uint8_t colour);
// Returns the hit control's hotkey (0 when nothing matched) and the control in hit.
std::uint16_t HitTest(ControlList list, std::uint16_t input, std::uint8_t key, std::int16_t px, std::int16_t py,
                      Control*& hit);
// Whether the key hits the control by its hotkey (letters in either case).
bool KeyHitsControl(const Control& c, std::uint8_t key);
void ControlAction(Control* c, std::int16_t px, std::int16_t py);
void ActivateControl(Control* c, std::int16_t px, std::int16_t py);
// The new control comes from the heap arena (run-time error 203 when it is exhausted).
void AddControl(Control*& created, ControlList& list, std::uint16_t hotkey, std::int16_t x, std::int16_t y);
