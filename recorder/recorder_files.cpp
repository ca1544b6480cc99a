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

std::string FolderForCommandLine(const std::string& workDirectory) {
    std::string folder = workDirectory;
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    if (folder.empty()) folder = ".";
    if (folder.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/-+:,@") ==
        std::string::npos) {
        return folder;
    }
    std::string quoted = "'";
    for (char c : folder) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

namespace {

// The console's line is the one hosts' scripts know; the fix goes to
// standard error, where a host reads why a run stopped.
void NameMissingStateFix(const std::string& movieName, const std::string& workDirectory) {
    const std::string movie = MovieFileName(movieName);
    const std::string folder = FolderForCommandLine(workDirectory);
    SetStopAdvice("If it is lost, \"zattool restore-state --host " + folder + " " + movie +
                  "\" rebuilds it from the movie and the host files in " + folder +
                  ", if they are still those its last turn was recorded from; without --host, zat's next run "
                  "records the host files there as a new turn.");
}

}  // namespace

void OpenStateAt(DosFile& file, const std::string& movieName, std::uint32_t offset, const std::string& workDirectory) {
    // Found by the spelling it is created with, also in a folder that
    // cannot be listed; the message spells it as the run's other texts do.
    std::string name = StateFileName(movieName);
    if (!DosFileOpenable(name, DosAccess::READ_WRITE)) {
        ConsoleWrite("Temporary file: ");
        ConsoleWrite(movieName);
        ConsoleWrite(".tmp is missing!  Please find it!");
        ConsoleEndLine();
        NameMissingStateFix(movieName, workDirectory);
        ExitProgram(EXIT_HALT);
    }
    DosOpen(file, name, DosAccess::READ_WRITE);
    file.name = movieName + ".tmp";
    DosSeek(file, offset);
}
