// The modal one-line editor that is a text field's action: it owns the
// keyboard until Enter or Esc, redrawing the field with its cursor cell
// after every key.
#include "line_editor.h"

#include "controls.h"
#include "fonts.h"
#include "input.h"
#include "pc_scan_codes.h"
#include "screen.h"

namespace {
constexpr std::uint8_t EDIT_CAPACITY = 80;

constexpr std::uint8_t FIRST_TYPED = 32;  // below it, control characters: never typed into the field

struct Editor {
    Control& field;
    ShortString& data;
    ShortString buffer;
    ShortString backup;
    bool insertMode = true;
};

// Puts the visible window of the buffer into the field's text and draws the
// field with its cursor on the visible column.
void ShowBuffer(Editor& e) {
    Control& c = e.field;
    const std::uint16_t scroll = c.value > c.extent ? static_cast<std::uint16_t>(c.value - c.extent) : 0;
    e.data.length = e.buffer.length;
    MoveBytes(e.buffer.text + scroll, e.data.text, static_cast<std::uint16_t>(c.limit - 1));
    c.value = static_cast<std::uint16_t>(c.value - scroll);
    WaitRetrace();
    DrawControl(&c, true);
    Present();
    c.value = static_cast<std::uint16_t>(c.value + scroll);
}

void ExtendedKey(Editor& e, std::uint8_t scanCode) {
    Control& c = e.field;
    switch (scanCode) {
        case SCAN_HOME: c.value = 1; break;
        case SCAN_END: c.value = static_cast<std::uint16_t>(e.buffer.length + 1); break;
        case SCAN_LEFT:
            if (c.value > 1) --c.value;
            break;
        case SCAN_RIGHT:
            if (c.value < c.limit - 1 && c.value <= e.buffer.length) ++c.value;
            break;
        case SCAN_INSERT: e.insertMode = !e.insertMode; break;
        case SCAN_DELETE: DeleteChar(e.buffer, c.value); break;
        default: break;
    }
}

void TypedKey(Editor& e, std::uint8_t character) {
    Control& c = e.field;
    if (e.insertMode) {
        InsertChar(e.buffer, character, c.value);
    } else {
        // After the last character this stores past the end without
        // lengthening the text: the character is not kept.
        e.buffer.text[c.value - 1] = static_cast<char>(character);
    }
    if (c.value < c.limit - 1) ++c.value;
    if (e.buffer.length >= c.limit) e.buffer.length = static_cast<std::uint8_t>(c.limit - 1);
}
}  // namespace

void EditTextField(Control* c) {
    Editor e{*c, *static_cast<ShortString*>(c->data), {}, {}};
    if (c->target == nullptr) c->target = c->data;
    c->value = 1;
    if (c->limit == 0) c->limit = static_cast<std::uint16_t>(e.data.length + 1);
    MoveBytes(e.data.bytes(), e.backup.bytes(), c->limit);
    MoveBytes(e.data.bytes(), e.buffer.bytes(), c->limit);

    std::uint8_t code;
    do {
        ShowBuffer(e);
        code = ReadKey();
        if (code == KEY_BACKSPACE) {
            if (c->value > 1) {
                --c->value;
                DeleteChar(e.buffer, c->value);
            }
        } else if (code == KEY_EXTENDED) {
            code = ReadKey();
            ExtendedKey(e, code);
        } else if (code >= FIRST_TYPED) {
            TypedKey(e, code);
        }
    } while (code != KEY_ENTER && code != KEY_ESCAPE);

    c->value = 0;
    if (code == KEY_ESCAPE) {
        MoveBytes(e.backup.bytes(), e.data.bytes(), c->limit);
    } else {
        MoveBytes(e.buffer.bytes(), c->target, c->limit);
    }
}

void InsertChar(ShortString& s, std::uint8_t character, std::uint16_t position) {
    if (s.length >= EDIT_CAPACITY) return;
    for (int i = s.length; i >= position; --i) s.text[i] = s.text[i - 1];
    s.text[position - 1] = static_cast<char>(character);
    ++s.length;
}

void DeleteChar(ShortString& s, std::uint16_t position) {
    if (s.length < position) return;
    for (int i = position; i < s.length; ++i) s.text[i - 1] = s.text[i];
    s.text[s.length - 1] = 0;
    --s.length;
}
