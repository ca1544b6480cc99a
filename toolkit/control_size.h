// What the control routines share: the font switch around a control
// operation and the body's far edges.
#pragma once

#include <cstdint>

#include "controls.h"
#include "fonts.h"
#include "toolkit_state.h"

// Makes controlFont current for its lifetime and then the kept font again.
class ControlFontScope {
public:
    ControlFontScope() : kept_(Toolkit().currentFont) { Toolkit().currentFont = Toolkit().controlFont; }
    ~ControlFontScope() { Toolkit().currentFont = kept_; }
    ControlFontScope(const ControlFontScope&) = delete;
    ControlFontScope& operator=(const ControlFontScope&) = delete;

private:
    FontDesc kept_;
};

// A slider whose track or range is empty has nothing to show and no value
// to take: drawing and hitting it do nothing (the knob would divide by 0).
inline bool SliderIsEmpty(const Control& c) {
    return (c.kind == CK_HSLIDER || c.kind == CK_VSLIDER) && (c.limit == 0 || c.extent == 0);
}

// The body's right and bottom edges, x + w and y + h, as 16-bit words.
inline std::int16_t BodyRight(const Control& c, const ControlExtent& size) {
    return static_cast<std::int16_t>(c.x + size.w);
}
inline std::int16_t BodyBottom(const Control& c, const ControlExtent& size) {
    return static_cast<std::int16_t>(c.y + size.h);
}
