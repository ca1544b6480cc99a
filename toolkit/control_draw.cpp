// The size and the look of every kind of control.
#include <algorithm>

#include "control_size.h"
#include "controls.h"
#include "fonts.h"
#include "input.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
// Measures controls and paints them in layers: bevel, face, then the content that belongs to the
// kind. DrawControl is the one entry to the painting; it gets the body from ControlSize and
// settles colours and the sunken state once in a Look, which the content routines then follow. The
// colours, font and bevel depth are the toolkit's shared settings, so a change there shows at the
// next draw. DrawControlInColour relies on this by swapping the colours around a single draw.
struct Look {
    std::uint8_t face;
    std::uint8_t content;
    std::uint8_t topLeft;
    std::uint8_t bottomRight;
    std::int16_t offset;  // the content's drop when drawn sunken
    bool highlighted;
};

Look LookOf(const Control& c, bool highlighted) {
    Look look{};
    // A toggle that is on carries its face colour in the low byte of extent: 0x010E gives colour
    // 14, while 0x000E is off and gets the common face.
    look.face = (c.kind == CK_TOGGLE && c.extent > 0xFF) ? static_cast<std::uint8_t>(c.extent & 0xFF)
                                                         : Toolkit().controlColours[2];
    look.content = (c.flags & CF_DISABLED) ? Toolkit().controlColours[1] : Toolkit().controlColours[3];
    // Sinking swaps the two bevel colours and drops the content by one row. Without CF_SINK a
    // highlighted control looks the same as a plain one, and look.highlighted stays false.
    if ((c.flags & CF_SINK) && highlighted) {
        look.topLeft = Toolkit().controlColours[1];
        look.bottomRight = Toolkit().controlColours[0];
        look.offset = 1;
        look.highlighted = true;
    } else {
        look.topLeft = Toolkit().controlColours[0];
        look.bottomRight = Toolkit().controlColours[1];
        look.offset = 0;
        look.highlighted = false;
    }
    return look;
}

// The knob's distance from the track's start: value * extent / limit, the
// product cut to 16 bits.
std::uint16_t KnobPlace(const Control& c) {
    // Value 3 of limit 10 on a track of 100 gives 30; value equal to limit gives the full extent.
    // The limit must not be 0, which DrawControl ensures through SliderIsEmpty.
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(c.value) * c.extent) /
                                      c.limit);
}

const ShortString& CaptionOf(const Control& c) {
    if (c.kind == CK_LABEL && (c.flags & CF_CYCLE)) {
        const auto* item = static_cast<const StringListItem*>(c.data);
        // Value counts items from the head, 0 being the first. A value past the end of the list
        // stops at the last item.
        for (std::uint16_t i = 0; i < c.value && item->next != nullptr; ++i) item = item->next;
        return item->text;
    }
    return *static_cast<const ShortString*>(c.data);
}

void DrawCaption(const Control& c, const ControlExtent& size, const Look& look) {
    const ShortString& text = CaptionOf(c);
    const std::uint16_t cw = Toolkit().controlFont.advance;
    const std::uint16_t n = std::min<std::uint16_t>(text.length, c.extent);
    // The width is extent * cw - 1, so the + 1 restores whole cells: extent 10, cw 6 and 4
    // characters give (59 - 24 + 1) / 2 = 18 pixels before the text.
    const auto tx = static_cast<std::int16_t>(c.x + static_cast<std::uint16_t>(size.w - n * cw + 1) / 2);
    // While editing, value is the cursor's cell counted from 1, and 0 means no cursor. With cw 6,
    // value 3 fills tx + 12 to tx + 17. It is filled before the text so that the character stays
    // visible on it.
    if (c.kind == CK_TEXTFIELD && c.value != 0) {
        // The cursor cell while the field is being edited.
        FillBox(static_cast<std::int16_t>(tx + (c.value - 1) * cw), c.y,
                static_cast<std::int16_t>(tx + c.value * cw - 1),
                static_cast<std::int16_t>(c.y + Toolkit().controlFont.height), look.bottomRight);
    }
    DrawText(ShortString(text.view().substr(0, n)), tx, static_cast<std::int16_t>(c.y + look.offset), look.content);
}

void DrawContent(Control& c, const ControlExtent& size, const Look& look) {
    switch (c.kind) {
        case CK_BUTTON:
        case CK_TOGGLE:
            if (c.data != nullptr) {
                const auto& set = *static_cast<const BitmapSet*>(c.data);
                // Centres the frame vertically, odd gaps rounded up: a frame 5 high in a body of 8
                // starts (8 - 5 + 1) / 2 = 2 rows down.
                const auto drop = static_cast<std::uint16_t>(size.h - set.height + 1) / 2;
                DrawBitmapFrame(set, c.value, c.x, static_cast<std::int16_t>(c.y + look.offset + drop), look.content);
            }
            break;
        case CK_TEXTFIELD:
        case CK_LABEL: DrawCaption(c, size, look); break;
        case CK_HSLIDER: {
            const std::uint16_t knob = KnobPlace(c);
            HLine(c.x, static_cast<std::int16_t>(c.y + size.h / 2), static_cast<std::int16_t>(size.w + 1),
                  look.content);
            VLine(static_cast<std::int16_t>(c.x + knob), c.y, static_cast<std::int16_t>(size.h + 1), look.content);
            break;
        }
        case CK_VSLIDER: {
            const std::uint16_t knob = KnobPlace(c);
            VLine(static_cast<std::int16_t>(c.x + size.w / 2), c.y, static_cast<std::int16_t>(size.h + 1),
                  look.content);
            HLine(c.x, static_cast<std::int16_t>(c.y + knob), static_cast<std::int16_t>(size.w + 1), look.content);
            break;
        }
        case CK_AREA:
            if (c.data != nullptr) {
                const auto* handlers = static_cast<const AreaHandlers*>(c.data);
                // The handler receives the sunken state, not the caller's flag: without CF_SINK it
                // is told false even for the current control.
                if (handlers->draw != nullptr) handlers->draw(&c, look.highlighted);
            }
            break;
        default: break;
    }
}
}  // namespace

ControlExtent ControlSize(const Control& c) {
    const std::uint16_t cw = Toolkit().controlFont.advance;
    const std::uint16_t ch = Toolkit().controlFont.height;
    switch (c.kind) {
        case CK_BUTTON:
        case CK_TOGGLE: return {cw, ch};
        case CK_TEXTFIELD:
        // For text, extent counts characters: 10 of them at advance 8 make 79. For sliders it is
        // the track's length in pixels, and for areas the width, with limit as the height.
        case CK_LABEL: return {static_cast<std::uint16_t>(static_cast<std::uint32_t>(c.extent) * cw - 1), ch};
        case CK_HSLIDER: return {c.extent, Toolkit().sliderThickness};
        case CK_VSLIDER: return {Toolkit().sliderThickness, c.extent};
        case CK_AREA: return {c.extent, c.limit};
        default: return {0, 0};
    }
}

void DrawControl(Control* c, bool highlighted) {
    if (!Toolkit().useBackBuffer) MouseHide();
    {
        ControlFontScope font;
        // A null control is accepted; RunEventLoop passes currentControl without checking it
        // first.
        if (c != nullptr && !(c->flags & CF_HIDDEN) && !SliderIsEmpty(*c)) {
            const ControlExtent size = ControlSize(*c);
            const Look look = LookOf(*c, highlighted);
            // Both flags together cancel out; alone they turn a depth of 2 into 3 or 1.
            int depth = Toolkit().bevelDepth;
            if (c->flags & CF_THICK) ++depth;
            if (c->flags & CF_THIN) --depth;
            if (!(c->flags & CF_NOFRAME)) {
                Bevel(c->x, c->y, static_cast<std::int16_t>(size.w), static_cast<std::int16_t>(size.h), look.topLeft,
                      look.bottomRight, static_cast<std::int16_t>(depth));
            }
            if (!(c->flags & CF_NOFILL)) {
                FillBox(c->x, c->y, BodyRight(*c, size), BodyBottom(*c, size), look.face);
            }
            // Comes last, since the face fill would cover it.
            DrawContent(*c, size, look);
        }
    }
    if (!Toolkit().useBackBuffer) MouseShow();
}

void DrawControlList(ControlList list) {
    for (Control* c = list; c != nullptr; c = c->next) DrawControl(c, c == Toolkit().currentControl);
}

void DrawControlInColour(Control* c, std::uint8_t colour) {
    std::uint8_t kept[4];
    std::copy(Toolkit().controlColours, Toolkit().controlColours + 4, kept);
    // With all four colours equal, frame, face and content merge into one shape. A toggle that is
    // on still takes its face from extent.
    std::fill(Toolkit().controlColours, Toolkit().controlColours + 4, colour);
    DrawControl(c, true);
    std::copy(kept, kept + 4, Toolkit().controlColours);
}
