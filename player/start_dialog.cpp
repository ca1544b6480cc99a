/*
 * Draws the full-screen panel behind the revision, help and start screens, and runs the start
 * dialog. StartDialog builds its controls, draws them over the panel and then acts on the codes
 * that RunEventLoop returns, until the user goes on or the program ends. A choice can set the code
 * for the next pass, which is how one key leads on to another step. The name field edits the run's
 * movieName in place, so a copy taken beforehand tells whether it was changed.
 */
#include "start_dialog.h"

#include <algorithm>
#include <cstring>

#include "control_panel.h"
#include "event_loop.h"
#include "fonts.h"
#include "heap.h"
#include "input.h"
#include "movie_name.h"
#include "pc_scan_codes.h"
#include "player_state.h"
#include "program_exit.h"
#include "screen.h"
#include "toolkit_start.h"

const ShortString playerRevision = "ZAT 2.1B";

namespace {

struct DialogLine {
    std::int16_t y;
    std::uint8_t colour;
    const char* text;
};

// The rows at y 120 to 150 label the buttons that BuildDialogControls puts at the same heights, so
// the two must change together.
const DialogLine DIALOG_LINES[] = {
    {40, 7, "Options:"},
    {55, 7, "/F - Faster but flickery."},
    {65, 7, "/? - Help  - This is it! "},
    {75, 7, "<FileName> - Movie file. "},
    {120, 15, "Thanks, that's all I needed!"},
    {130, 15, "Just checking this out.  Bye!"},
    {140, 15, "I really need some more help!"},
    {150, 15, "Ask me for a new filename:"},
};

constexpr std::uint16_t DIALOG_BUTTON_FLAGS = CF_SINK | CF_HOTKEY | CF_CLICK | CF_LEFT;

// The dialog's list, newest first: the file name field, then 'L', 'N', Esc, 'Y'.
Control* BuildDialogControls(ControlList& list) {
    // Kind, flags and data are set on the first button only; the next three rely on AddControl,
    // which is handed the previous control in c.
    Control* c = nullptr;
    AddControl(c, list, KEY_DIALOG_YES, 40, 120);
    c->kind = CK_BUTTON;
    c->flags = DIALOG_BUTTON_FLAGS;
    c->data = const_cast<BitmapSet*>(&panelIcons);
    c->value = 15;  // smiling face
    c->extent = 0;
    c->limit = 0;
    AddControl(c, list, KEY_ESCAPE, 40, 130);       // square with a dot
    AddControl(c, list, KEY_DIALOG_HELP, 40, 140);  // frowning face
    AddControl(c, list, KEY_DIALOG_NEW_NAME, 40, 150);
    c->value = 1;  // triangle above a bar
    AddControl(c, list, KEY_DIALOG_FILE_FIELD, 40, 104);
    c->kind = CK_TEXTFIELD;
    // Stays hidden until the new-name choice in StartDialog clears CF_HIDDEN.
    c->flags = CF_HIDDEN | DIALOG_BUTTON_FLAGS;
    c->data = &MovieNames().movieName;
    c->value = 0;
    // The width in characters: an advance of 6 would give 240 / 6 = 40.
    c->extent = static_cast<std::uint16_t>(240 / Toolkit().controlFont.advance);
    c->limit = MOVIE_NAME_CAPACITY + 1;
    return c;
}

}  // namespace

ShortString JoinText(const ShortString& first, const ShortString& second) {
    ShortString joined = first;
    // The length byte holds at most 255: joining 250 and 10 characters leaves room for 5, and the
    // last 5 are dropped.
    std::size_t room = 255 - joined.length;
    std::size_t taken = std::min<std::size_t>(room, second.length);
    std::memcpy(joined.text + joined.length, second.text, taken);
    joined.length = static_cast<std::uint8_t>(joined.length + taken);
    return joined;
}

// Leaves the small font selected, which StartDialog relies on for the option lines it draws next.
void ShowRevisionPanel(const ShortString& line) {
    FramedBox(2, 2, 315, 195, 7, 8, 1, 2);
    SelectRomFont();
    DrawCentredText(JoinText("ZAT Player Revision ID:", playerRevision), 20, 13);
    DrawCentredText(line, 90, 14);
    SelectSmallFont();
}

void ShowHelpScreen() {
    MouseHide();
    ShowRevisionPanel("See ZAT210.DOC for more help!");
    MouseShow();
    Toolkit().currentControl = &Dialogs().helpExitLabel;
    RunEventLoop(0, &Dialogs().helpExitLabel);
}

void StartDialog(const ShortString& title) {
    // Tested first, so an unattended run stops before the dialog would start the toolkit.
    if (Dialogs().dialogUnattended) StopProgram(title.view(), EXIT_HALT);
    HeapMark mark = HeapMarkNow();
    if (!Toolkit().toolkitStarted) ToolkitStart(2, 2, false, true);
    ControlList list = nullptr;
    Control* fileNameField = BuildDialogControls(list);

    MouseHide();
    ShowRevisionPanel(title);
    for (const DialogLine& line : DIALOG_LINES) DrawCentredText(line.text, line.y, line.colour);
    DrawControlList(list);
    MouseShow();

    const ShortString nameBefore = MovieNames().movieName;
    std::uint8_t pending = 0;
    for (bool done = false; !done;) {
        std::uint8_t code = RunEventLoop(pending, list);
        switch (code) {
            case KEY_DIALOG_YES:
            case KEY_ENTER:
            case KEY_SPACE: done = true; break;
            case KEY_DIALOG_FILE_FIELD:
                // A name typed in the field replaces the whole name; one left
                // as it was (or restored by Esc) keeps what the field could not show.
                if (MovieNames().movieName.view() != nameBefore.view()) SetMovieName(MovieNames().movieName.view());
                done = true;
                break;
            case KEY_DIALOG_NEW_NAME:
                // Shows the field and passes its hotkey to the next RunEventLoop call, which goes
                // to the field; the field's own code then ends the dialog.
                fileNameField->flags &= static_cast<std::uint16_t>(~CF_HIDDEN);
                pending = KEY_DIALOG_FILE_FIELD;
                break;
            case KEY_DIALOG_HELP:
                ShowHelpScreen();
                // The help screen has covered the dialog, which is not drawn again; the Esc passed
                // on here makes the next pass leave the program.
                pending = KEY_ESCAPE;
                break;
            // ExitProgram does not return, so this case needs no break.
            case KEY_ESCAPE: ToolkitStop(); ExitProgram(EXIT_HALT);
            default: pending = code; break;
        }
    }
    // The dialog's controls go back to the heap here, so neither list nor fileNameField may be
    // used afterwards.
    HeapRelease(mark);
}

void SetStartDialogUnattended(bool unattended) {
    Dialogs().dialogUnattended = unattended;
}
