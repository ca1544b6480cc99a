// The full-screen revision panel, the help screen and the start dialog that
// shows the options, reports a bad option or asks for another movie name.
#pragma once

#include "controls.h"
#include "pc_scan_codes.h"
#include "short_string.h"

extern const ShortString playerRevision;  // "ZAT 2.1B"

// The dialogs of the run.
struct StartDialogState {
    // A run with no one at the keys: SetStartDialogUnattended tells.
    bool dialogUnattended = false;
    ShortString helpExitText = "Hit <CR> or click me to exit";
    Control helpExitLabel = {
        // the help screen's one control
        .data = &helpExitText,
        .hotkey = KEY_ENTER,
        .extent = 30,
        .x = 70,
        .y = 130,
        .flags = CF_SINK | CF_HOTKEY | CF_CLICK | CF_LEFT,
        .kind = CK_LABEL,
    };
};

// The start dialog's choices.
constexpr std::uint8_t KEY_DIALOG_YES = 'Y';
constexpr std::uint8_t KEY_DIALOG_HELP = 'N';
constexpr std::uint8_t KEY_DIALOG_NEW_NAME = 'L';
constexpr std::uint8_t KEY_DIALOG_FILE_FIELD = '!';
constexpr std::uint8_t KEY_SPACE = 32;

void ShowRevisionPanel(const ShortString& line);
void ShowHelpScreen();
// Returns when the user goes on; leaving the dialog ends the program (EXIT_HALT).
void StartDialog(const ShortString& title);

// A run with no one at the keys (zattool's pictures, played headless): the
// dialog would wait for ever, so none is shown; its title is the player's
// stop instead, through StopProgram with EXIT_HALT, as when a user leaves
// it. Off at program start.
void SetStartDialogUnattended(bool unattended);

// A short string made of two, cut to 255 characters.
ShortString JoinText(const ShortString& first, const ShortString& second);
