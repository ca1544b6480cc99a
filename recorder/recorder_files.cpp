#include "recorder_files.h"

#include "console.h"
#include "movie_file_names.h"
#include "program_exit.h"

bool FileExists(std::string_view name) {
    return DosFileOpenable(name, DosAccess::READ_ONLY);
}

void RequireFile(DosFile& file, std::string_view name) {
    if (!FileExists(name)) {
        ConsoleEndLine();
        ConsoleWrite("Missing file: ");
        ConsoleWrite(name);
        ConsoleEndLine();
        ConsoleWriteLine("Please refer to the the docs for more information.");
        ExitProgram(EXIT_HALT);
    }
    DosOpen(file, name, DosAccess::READ_ONLY);
}

void OpenStateAt(DosFile& file, const std::string& movieName, std::uint32_t offset) {
    // Found by the spelling it is created with, also in a folder that
    // cannot be listed; the message spells it as the run's other texts do.
    std::string name = StateFileName(movieName);
    if (!DosFileOpenable(name, DosAccess::READ_WRITE)) {
        ConsoleWrite("Temporary file: ");
        ConsoleWrite(movieName);
        ConsoleWrite(".tmp is missing!  Please find it!");
        ConsoleEndLine();
        ExitProgram(EXIT_HALT);
    }
    DosOpen(file, name, DosAccess::READ_WRITE);
    file.name = movieName + ".tmp";
    DosSeek(file, offset);
}
