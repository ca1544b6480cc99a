/*
 * Turns the recorder's arguments into RecorderSettings, echoing on the console what it made of
 * each. HandleArguments walks them in order and sends options to HandleOption, which sets the
 * recording options, passes a work directory on or ends the program through PrintUsage. Anything
 * else becomes the movie name. Settings build up from left to right, so a later name or work
 * directory replaces an earlier one, while /S and /M add to each other.
 */
#include "command_line.h"

#include <string_view>

#include "console.h"
#include "dos_file.h"
#include "program_exit.h"

namespace {

void HandleWorkDirectory(const std::string& argument, RecorderSettings& settings) {
    // Drops the "/W" itself. The separator is added so that a file name can be put straight behind
    // the folder: "/Wc:\game" gives "c:\game\", while "/Wc:" stays "c:", since a separator there
    // would change it from the drive's current folder to its root.
    std::string folder = argument.substr(2);
    // A Linux folder may end in "/" as well; it needs no separator either.
    if (folder.empty() || (folder.back() != ':' && folder.back() != '\\' && folder.back() != '/')) {
        folder += '\\';
    }
    settings.workDirectory = folder;
    ConsoleWrite("Work = ");
    ConsoleWrite(settings.workDirectory);
    ConsoleEndLine();
}

void HandleOption(const std::string& argument, RecorderSettings& settings) {
    ConsoleWrite("Option: ");
    ConsoleWrite(argument);
    ConsoleWrite(" : ");
    // Only the character after the "/" counts: /M, /Mines and /mxyz are one option.
    char letter = argument.size() > 1 ? argument[1] : '\0';
    switch (letter) {
        case 'W':
        case 'w': HandleWorkDirectory(argument, settings); return;
        case 'P':
        case 'p':
            // Narrows the scope without clearing the ship or minefield marks, so "/S /P" still
            // records ships, whatever the order.
            settings.options.scope = OPTIONS_SCOPE_PART;
            settings.optionsGiven = true;
            ConsoleWriteLine("Store *only* planet-specific changes");
            return;
        case '?':
        case 'H':
        // PrintUsage never returns, so this case needs no return of its own and cannot run on into
        // the ship option.
        case 'h': ConsoleWriteLine("Help Me!!!"); PrintUsage(settings);
        case 'S':
        case 's':
            settings.options.shipsMark = OPTIONS_SHIPS_MARK;
            settings.options.scope = OPTIONS_SCOPE_PART;
            settings.optionsGiven = true;
            ConsoleWriteLine("Store ship-specific changes");
            return;
        case 'M':
        case 'm':
            settings.options.minesMark = OPTIONS_MINES_MARK;
            settings.options.scope = OPTIONS_SCOPE_PART;
            settings.optionsGiven = true;
            ConsoleWriteLine("Store minefield-specific changes");
            return;
        // Reports the option and changes no setting; the remaining arguments are still handled.
        default: ConsoleWriteLine("BAD OPTION!!!"); return;
    }
}

}  // namespace

const ProgramHelp ZAT_HELP = {
    "zat",
    "Usage: zat [--brief] [/W<path>] [/P] [/S] [/M] [<name>]\n"
    "       zat --help | --version\n"
    "Records one turn of a game into the movie <name>.ZAT (Zatreel.ZAT when no\n"
    "name is given): compares the host files in the work directory with the state\n"
    "last recorded in <name>.TMP and appends what changed. The first run creates\n"
    "both files. Run it once after every host run.\n"
    "\n"
    "  /W<path>   the work directory with the host files (the current folder)\n"
    "  /P         record planets and starbases only\n"
    "  /S         record ships too\n"
    "  /M         record minefields too\n"
    "             Without /P, /S or /M a new movie records everything and later\n"
    "             runs keep the options stored with the movie.\n"
    "  /? or /H   the usage text of the DOS program (exit status 99)\n"
    "  --brief    one line instead of the report: the movie, the turn recorded\n"
    "             and the bytes appended, or why nothing was recorded\n"
    "  --help     print this text\n"
    "  --version  print the version\n"
    "\n"
    "Exit status: 0 the turn is recorded; 99 stopped with a message; any other:\n"
    "a file operation failed, with the system's error number (100: a file too\n"
    "short, 101: a write failed). A run that did not record its turn leaves the\n"
    "files as they were: run it again.\n",
};

// Looks for the word anywhere after the program name, without printing or changing anything, so
// the answer can be had before the arguments are handled and echoed.
bool BriefAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == BRIEF_ARGUMENT) return true;
    }
    return false;
}

void HandleArguments(int argc, char** argv, RecorderSettings& settings) {
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Nothing is set here: settings.brief must already hold the answer of BriefAsked, because
        // a help option further along reads it.
        if (argument == BRIEF_ARGUMENT) continue;
        if (DosArgumentIsOption(argument)) {
            HandleOption(argument, settings);
            continue;
        }
        // Kept whole: a name cut short would reach another file.
        settings.movieName = argument;
        ConsoleWrite("Movie name: ");
        ConsoleWrite(argument);
        ConsoleWrite(".zat");
        ConsoleEndLine();
    }
}

void PrintUsage(const RecorderSettings& settings) {
    // Leaves before the message is closed and before any usage text is written.
    if (settings.brief) ExitProgram(EXIT_HALT);
    ConsoleEndMessage();  // the message before the usage is what standard error gets
    ConsoleWrite("\r\n");
    ConsoleWrite("Usage:  ZAT [/W<path> ][/All /Mines /Planets /Ships ][/? or /Help ][<name>]\r\n\n");
    ConsoleWrite("ie.\r\n");
    ConsoleWrite("C:\\>ZAT /Wc:\\planets\\game1\\ /P /Mines movie1 \r\n\n");
    ConsoleWrite("Would make a movie called \"Movie1.ZAT\" based on the files in c:\\Planets\\game1\\\r\n");
    ConsoleWrite("storing only the Planet and Minefield changes.\r\n");
    ExitProgram(EXIT_HALT);
}
