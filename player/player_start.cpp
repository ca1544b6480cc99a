/*
 * Brings the player from its command line to the first turn on the screen, and shuts it down
 * again. StartPlayer applies the arguments, asks for a name until the movie opens, reads the
 * prologue, builds the panel and finds the turn slider's range before it steps to the first turn.
 * Nearly all of this works on the records of the run in use, so a PlayerRun must exist and
 * SetPlayerArguments must come before StartPlayer. The turn count told by the page is kept outside
 * the run.
 */
#include "player_start.h"

#include <cstring>
#include <string>

#include "control_panel.h"
#include "dos_file.h"
#include "event_loop.h"
#include "fonts.h"
#include "input.h"
#include "map_view.h"
#include "movie_name.h"
#include "page_control.h"
#include "pc_scan_codes.h"
#include "pc_services.h"
#include "player_state.h"
#include "program_exit.h"
#include "screen.h"
#include "start_dialog.h"
#include "toolkit_start.h"
#include "turn_stepper.h"

namespace {

// Told by the page before the player's run exists (a movie still
// arriving): the next start takes it, and a start after that counts again.
std::uint16_t knownTurnCount = 0;

// StartPlayer registers this before anything else, so an error may come while the toolkit is not
// running; hence the check.
void StopToolkitBeforeReport() {
    if (Toolkit().toolkitStarted) ToolkitStop();
}

// An absolute path whose folder is not there names no movie that the start
// dialog could find: the player stops, naming the folder.
void StopOnMissingFolder(std::string_view argument) {
    // Relative names pass unchecked, and a missing file in a folder that exists is left to the
    // dialog loop in StartPlayer.
    if (argument.empty() || argument[0] != '/') return;
    std::string folder = DosMissingFolder(argument);
    if (!folder.empty()) StopProgram("Folder not found: " + folder, EXIT_HALT);
}

// Arguments take effect in order: the last file name wins, even over one typed in a dialog that an
// earlier option opened.
void HandleArguments() {
    for (int i = 0; i < Startup().argumentCount; ++i) {
        std::string_view argument = Startup().argumentList[i];
        if (!DosArgumentIsOption(argument)) {
            StopOnMissingFolder(argument);
            SetMovieName(argument);
        } else if (argument.size() > 1 && argument[1] == '?') {
            StartDialog(JoinText("Option: ", argument));
        } else if (argument.size() > 1 && (argument[1] == 'F' || argument[1] == 'f')) {
            // Only the second character counts, so "/Fxyz" is taken as /F too.
            Startup().backBufferChoice = false;
        } else {
            // An option of a single character ends here as well, since the size checks above keep
            // argument[1] from being read past the end.
            StartDialog(JoinText("Bad Option: ", argument));
        }
    }
}

// Reads header, coordinates and race names in file order without seeking, and leaves the file open
// where the turn data is read next. The coordinates go to the caller still packed, as StartPlayer
// needs them only until the planets are placed.
void LoadPrologue(std::uint8_t (&coordinates)[MAP_COORDINATES_SIZE]) {
    DosOpen(Stepper().movieFile, MovieNames().movieFileName, DosAccess::READ_ONLY);
    std::uint8_t header[MOVIE_HEADER_SIZE];
    DosRead(Stepper().movieFile, header, sizeof header);
    Startup().movieRevision = ShortString(std::string_view(reinterpret_cast<const char*>(header), sizeof header));
    DosRead(Stepper().movieFile, coordinates, sizeof coordinates);
    DosRead(Stepper().movieFile, Startup().raceNames, sizeof Startup().raceNames);
}

// The program's first screen, unless the page asked for a picture before
// the program started (a link to a turn): then that picture is the first.
void ShowRevisionScreen() {
    if (PageRequestWaits()) return;
    MouseHide();
    ShowRevisionPanel(JoinText("ZAT Movie Revision: ", Startup().movieRevision));
    MouseShow();
    Toolkit().currentControl = &Startup().revisionPrompt;
    // The prompt alone is the control list, and the returned code is dropped because there is
    // nothing to choose.
    RunEventLoop(0, &Startup().revisionPrompt);
}

}  // namespace

const ProgramHelp ZATPLAY_HELP = {
    "zatplay",
    "Usage: zatplay [/F] [/?] [<file>]\n"
    "       zatplay --help | --version\n"
    "Plays a movie that zat recorded as an animated star map in a window. The\n"
    "file is opened as given, in any case (Zatreel.zat when none is given); when\n"
    "it cannot be opened, the start dialog asks for another name.\n"
    "\n"
    "  /F         draw straight on the screen: faster, but it flickers\n"
    "  /?         show the options in the start dialog\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Keys: S play or pause, F and R a step forward or a turn back, B and E the\n"
    "first and the last turn, + and - zoom, F12 save the picture, Esc leave.\n"
    "\n"
    "Exit status: 0 left with Esc or by closing the window; 99 the start dialog\n"
    "was left, or there is no display or mouse; any other: a file operation\n"
    "failed, with the system's error number.\n",
};

// The array must stay valid until StartPlayer has gone through it in HandleArguments.
void SetPlayerArguments(int count, const char* const* arguments) {
    Startup().argumentCount = count;
    Startup().argumentList = arguments;
}

// Picks the same name as HandleArguments would, but touches no run state, so it also works before
// a PlayerRun exists.
std::string_view MovieNameFromArguments(int count, const char* const* arguments) {
    std::string_view name = DEFAULT_MOVIE_FILE_NAME;
    for (int i = 0; i < count; ++i) {
        if (!DosArgumentIsOption(arguments[i])) name = arguments[i];
    }
    return name;
}

void SetKnownTurnCount(std::uint16_t turns) {
    knownTurnCount = turns;
}

// Tests whether the file opens for reading, so one that is there but cannot be read counts as
// missing.
bool FileExists(const std::string& name) {
    return DosFileOpenable(name, DosAccess::READ_ONLY);
}

void UsePlayerLook() {
    SelectSmallFont();
    Toolkit().controlFont = Toolkit().currentFont;
    Toolkit().controlColours[0] = 7;
    Toolkit().controlColours[1] = 8;
    Toolkit().controlColours[2] = 9;
    Toolkit().controlColours[3] = 11;
    Toolkit().bevelDepth = 1;
}

void StartPlayer() {
    SetRuntimeErrorCleanup(StopToolkitBeforeReport);
    // Has to come before the first dialog: BuildDialogControls divides by controlFont.advance to
    // size the name field.
    UsePlayerLook();

    // HandleArguments can only clear this, so it is set first.
    Startup().backBufferChoice = true;
    HandleArguments();
    // The dialog may return with the name unchanged, which just asks again; the loop ends with a
    // file that opens or with the program's exit.
    while (!FileExists(MovieNames().movieFileName))
        StartDialog(JoinText("Unable to find ", ShortString(MovieNames().movieFileName)));
    PlatformSetWindowTitle(MovieNames().movieFileName.c_str());  // the name may come from the dialog

    std::uint8_t coordinates[MAP_COORDINATES_SIZE];
    LoadPrologue(coordinates);

    // A dialog may have left the toolkit running without the back buffer, so it is started afresh
    // with the choice the arguments made.
    if (Toolkit().toolkitStarted) ToolkitStop();
    ToolkitStart(0, 0, Startup().backBufferChoice, true);
    LoadPalette();
    Toolkit().controlFont = Toolkit().currentFont;
    BuildPanel();
    // Objects count from 1 but the packed entries from 0, two words each: object 3 starts at byte
    // 8. Positions are kept in quarter units, so a stored 1000 becomes 4000.
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        const std::uint8_t* entry = coordinates + 4 * (i - 1);
        Stepper().planets[i].x = static_cast<std::uint16_t>(LoadWord(entry) << 2);
        Stepper().planets[i].y = static_cast<std::uint16_t>(LoadWord(entry + 2) << 2);
    }

    ShowRevisionScreen();

    // EndOfTurn adds one for each turn read, so starting from 1 a movie of 30 turns leaves
    // turnsRead at 31, the same limit that a known count of 30 gives below.
    Stepper().turnsRead = 1;
    const std::uint16_t known = knownTurnCount;
    knownTurnCount = 0;
    if (known == 0) {
        StepTo(TURN_COUNT);
        Panel().turnSlider.limit = Stepper().turnsRead;
    } else {
        Panel().turnSlider.limit = static_cast<std::uint16_t>(known + 1);  // as the count leaves it
    }
    // Whichever branch ran, StepTo sets turnsRead to 2 and the target to 1, which forces a rewind;
    // it then reads one turn and leaves play paused.
    StepTo(TURN_FIRST);

    MouseHide();
    // Clears the full 320 x 200 screen, so it must come before the side panel and the controls are
    // drawn.
    FillBox(0, 0, 319, 199, 0);
    DrawSidePanel();
    DrawControlList(Toolkit().activeList);
    MouseShow();
}

// Stops the toolkit without looking at toolkitStarted, so it belongs after a StartPlayer that has
// returned.
void StopPlayer() {
    ToolkitStop();
    DosClose(Stepper().movieFile);
}
