#include "recorder_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "change_passes.h"
#include "command_line.h"
#include "console.h"
#include "dos_file.h"
#include "host_files.h"
#include "movie_files.h"
#include "movie_format.h"
#include "program_exit.h"
#include "recorder_files.h"
#include "turn_buffer.h"

namespace {

RecorderSettings settings;
RecorderOptions optionsInForce;
bool newMovie = false;
HostFileImages host;  // what the run reads from the work directory
DosFile reader;  // each input in turn
DosFile movie;
DosFile newState;
std::uint32_t movieLength = 0;
// The state file as read (or as created), and as this run leaves it. The
// file keeps its length; the image is at least STATE_FILE_SIZE for the passes.
std::vector<std::uint8_t> storedState;
std::vector<std::uint8_t> state;
std::size_t stateLength = 0;
TurnBuffer turn;

// Files left open by a run that did not end (in-process runs in tests).
void CloseLeftovers() {
    for (DosFile* file : {&reader, &movie, &newState}) {
        if (file->fd >= 0) DosClose(*file);
    }
}

std::string HostName(const char* name) {
    return settings.workDirectory + name;
}

void TestWorkDirectory() {
    for (const char* name : {"xyplan.HST", "bData.HST", "Ship.HST"}) {
        if (FileExists(HostName(name))) continue;
        ConsoleWrite("Unable to find work directory: ");
        ConsoleWrite(settings.workDirectory);
        ConsoleWrite("!\n");
        ConsoleEndLine();
        PrintUsage();
    }
}

void TestHostFile(const std::string& name) {
    RequireFile(reader, name);
    DosClose(reader);
}

void ReadHostFile(const std::string& name, std::uint8_t* data, std::size_t count) {
    RequireFile(reader, name);
    DosRead(reader, data, count);
    DosClose(reader);
}

// The options that this run goes by: those given on the command line, else
// the stored block (a new movie stores the block in memory).
void SettleOptionsInForce() {
    optionsInForce = settings.options;
    if (newMovie) return;
    OpenStateAt(reader, settings.movieName, STATE_OPTIONS_OFFSET);
    if (!settings.optionsGiven) {
        std::uint8_t block[RECORDER_OPTIONS_SIZE];
        DosRead(reader, block, sizeof block);
        optionsInForce = LoadRecorderOptions(block);
    }
    DosClose(reader);
}

// Reads the whole state file; it must hold at least the arrays this run uses.
void ReadStateFile() {
    std::size_t needed = STATE_SHIPS_OFFSET;
    if (RecordsShips(optionsInForce)) needed = STATE_MINEFIELDS_OFFSET;
    if (RecordsMinefields(optionsInForce)) needed = STATE_FILE_SIZE;
    OpenStateAt(reader, settings.movieName, 0);
    stateLength = DosFileSize(reader);
    state.assign(std::max(stateLength, STATE_FILE_SIZE), 0);
    DosRead(reader, state.data(), needed);
    if (stateLength > needed) DosRead(reader, state.data() + needed, stateLength - needed);
    DosClose(reader);
    storedState = state;
}

// Every file the run will read is tested, in the order of the run, and read,
// before anything is created or changed.
void ReadInputs() {
    if (newMovie) {
        TestHostFile(HostName("XYPLAN.HST"));
        TestHostFile(HostName("Race.nm"));
    }
    SettleOptionsInForce();
    if (RecordsMinefields(optionsInForce)) TestHostFile(HostName("Mines.hst"));

    if (newMovie) {
        ReadHostFile(HostName("XYPLAN.HST"), host.xyplan, HOST_XYPLAN_SIZE);
        ReadHostFile(HostName("Race.nm"), host.raceNames, HOST_RACE_SIZE);
    } else {
        ReadStateFile();
        ReadHostFile(HostName("XYPLAN.hst"), host.xyplan, HOST_XYPLAN_SIZE);
    }
    ReadHostFile(HostName("BDATA.HST"), host.bases, HOST_BASE_SIZE);
    if (RecordsShips(optionsInForce)) ReadHostFile(HostName("Ship.hst"), host.ships, HOST_SHIP_SIZE);
    if (RecordsMinefields(optionsInForce)) ReadHostFile(HostName("Mines.hst"), host.mines, HOST_MINES_SIZE);
}

// A new movie's state file as CreateMovie writes it.
void StartStateFile() {
    stateLength = STATE_FILE_SIZE;
    state.assign(STATE_FILE_SIZE, 0);
    StoreRecorderOptions(state.data(), settings.options);
    storedState = state;
}

// Ends the run leaving the movie as it was before the run.
[[noreturn]] void TurnFailed(int number, const std::string& place) {
    DosTryTruncate(movie, movieLength);
    DosClose(movie);
    RuntimeError(number == 0 ? EIO : number, place);
}

void AppendTurn() {
    DosSeek(movie, movieLength);
    if (!DosTryWrite(movie, turn.bytes, turn.length)) TurnFailed(RUNTIME_WRITE_ERROR, "write " + movie.name);
}

// The state file is replaced whole, and only when this run changed it.
void SaveStateFile() {
    if (std::equal(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(stateLength), storedState.begin())) {
        return;
    }
    std::string temp = StateTempName(settings.movieName);
    if (!DosTryCreate(newState, temp)) TurnFailed(errno, "create " + temp);
    if (!DosTryWrite(newState, state.data(), stateLength)) {
        DosClose(newState);
        DosTryRemove(temp);
        TurnFailed(RUNTIME_WRITE_ERROR, "write " + temp);
    }
    DosClose(newState);
    std::string target = StateFileName(settings.movieName);
    errno = 0;
    if (!DosTryRename(temp, target)) {
        int number = errno;
        DosTryRemove(temp);
        TurnFailed(number, "rename " + target);
    }
}

}  // namespace

void RunRecorder(int argc, char** argv) {
    CloseLeftovers();
    ConsoleWrite("Zat Reel file manager revision ID: ");
    ConsoleWrite(MOVIE_REVISION);
    ConsoleEndLine();
    ConsoleEndLine();

    settings = RecorderSettings{};
    HandleArguments(argc, argv, settings);
    TestWorkDirectory();
    // A movie that is there is never replaced, even when this run may not
    // read or write it: a new movie is renamed into place, and a rename
    // would replace it regardless of its permissions.
    newMovie = !DosFileThere(settings.movieName + ".zat");
    ReadInputs();

    if (newMovie) {
        CreateMovie(settings.movieName, settings.options, host.xyplan, host.raceNames);
        StartStateFile();
    }
    if (settings.optionsGiven) {
        StoreRecorderOptions(state.data() + STATE_OPTIONS_OFFSET, settings.options);
    } else {
        settings.options = LoadRecorderOptions(state.data() + STATE_OPTIONS_OFFSET);
    }

    DosOpen(movie, MovieFileName(settings.movieName), DosAccess::READ_WRITE);
    movieLength = DosFileSize(movie);

    turn.length = 0;
    PlanetPass(host.xyplan, host.bases, state.data() + STATE_PLANETS_OFFSET, turn);
    ShipPass(settings.options, host.ships, state.data() + STATE_SHIPS_OFFSET, turn);
    MinefieldPass(settings.options, host.mines, state.data() + STATE_MINEFIELDS_OFFSET, turn);
    AppendByte(turn, SECTION_END_OF_TURN);

    AppendTurn();
    SaveStateFile();
    DosClose(movie);
    ExitProgram(0);
}
