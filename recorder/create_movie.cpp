#include <cerrno>
#include <cstring>

#include "console.h"
#include "dos_file.h"
#include "host_files.h"
#include "movie_files.h"
#include "movie_format.h"
#include "program_exit.h"

namespace {

DosFile newFile;
std::string movieTemp;
std::string stateTemp;

// Ends the run leaving no new movie behind: a state file already renamed
// into place does no harm, since without a movie the next run creates both.
[[noreturn]] void CreationFailed(int number, const char* operation, const std::string& name) {
    if (newFile.fd >= 0) DosClose(newFile);
    DosTryRemove(movieTemp);
    DosTryRemove(stateTemp);
    RuntimeError(number == 0 ? EIO : number, std::string(operation) + " " + name);
}

void Create(const std::string& name) {
    if (!DosTryCreate(newFile, name)) CreationFailed(errno, "create", name);
}

void Write(const void* data, std::size_t count) {
    if (!DosTryWrite(newFile, data, count)) CreationFailed(RUNTIME_WRITE_ERROR, "write", newFile.name);
}

void Rename(const std::string& from, const std::string& to) {
    errno = 0;
    if (!DosTryRename(from, to)) CreationFailed(errno, "rename", to);
}

}  // namespace

void CreateMovie(const std::string& movieName, const RecorderOptions& options, const std::uint8_t* xyplan,
                 const std::uint8_t* raceNames) {
    movieTemp = MovieTempName(movieName);
    stateTemp = StateTempName(movieName);

    ConsoleWriteLine("Creating ZAT Movie control files");
    ConsoleWrite("Creating ");
    ConsoleWrite(movieName);
    ConsoleWriteLine(".ZAT:");
    Create(movieTemp);
    Write(MOVIE_HEADER, MOVIE_HEADER_SIZE);
    ConsoleWriteLine("1: Revision Header  = 10   Bytes");
    std::uint8_t coordinates[MAP_COORDINATES_SIZE];
    for (int n = 0; n < OBJECT_COUNT; ++n) {
        std::memcpy(coordinates + n * 4, xyplan + n * HOST_XYPLAN_RECORD + HOST_XYPLAN_X, 4);
    }
    Write(coordinates, MAP_COORDINATES_SIZE);
    ConsoleWriteLine("2: Map co-ordinates = 2000 Bytes");
    Write(raceNames, RACE_NAME_ARRAY_SIZE);
    ConsoleWriteLine("3: Race Name Array  = 682  Bytes");
    DosClose(newFile);
    ConsoleWriteLine("Done.");

    ConsoleWrite("Creating ");
    ConsoleWrite(movieName);
    ConsoleWriteLine(".TMP:");
    Create(stateTemp);
    std::uint8_t block[RECORDER_OPTIONS_SIZE];
    StoreRecorderOptions(block, options);
    Write(block, RECORDER_OPTIONS_SIZE);
    ConsoleWriteLine("1: Options Block    = 10   Bytes");
    static const std::uint8_t zeros[STATE_SHIPS_SIZE] = {};
    Write(zeros, STATE_PLANETS_SIZE);
    ConsoleWrite("2: Planet Array     = ");
    ConsoleWriteNumber(OBJECT_COUNT);
    ConsoleWriteLine("  Bytes");
    Write(zeros, STATE_SHIPS_SIZE);
    ConsoleWriteLine("3: Ship       Array = 4500 Bytes");
    Write(zeros, STATE_MINEFIELDS_SIZE);
    ConsoleWriteLine("4: Mine       Array = 3500 Bytes");
    DosClose(newFile);

    // The state file first: a movie never exists without its state file.
    Rename(stateTemp, StateFileName(movieName));
    Rename(movieTemp, MovieFileName(movieName));
    ConsoleWriteLine("Done creating movie files.  Storing the starting state:");
}
