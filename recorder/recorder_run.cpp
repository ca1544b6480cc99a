#include "recorder_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "change_passes.h"
#include "command_line.h"
#include "console.h"
#include "dos_file.h"
#include "host_files.h"
#include "movie_check.h"
#include "movie_files.h"
#include "movie_format.h"
#include "program_exit.h"
#include "recorder_files.h"
#include "state_seal.h"
#include "turn_buffer.h"

namespace {

int lockWaitMilliseconds = 10000;

RecorderSettings settings;
RecorderOptions optionsInForce;
bool newMovie = false;
HostFileImages host;                // what the run reads from the work directory
std::uint32_t hostFingerprint = 0;  // of the host files as read, for the seal
DosFile lock;                       // held from the first look at the movie to the end of the run
DosFile reader;                     // each input in turn
DosFile movie;
DosFile newFile;
// The state file as read (or as a new movie starts it), without its seal;
// the image is at least STATE_FILE_SIZE for the passes.
std::vector<std::uint8_t> state;
std::size_t stateLength = 0;
std::string stateName;  // as the run's messages spell it
bool stateSealed = false;
StateSeal stateSeal;
MovieCheck movieCheck;
bool movieChanged = false;  // this run has cut or appended to the movie
std::uint8_t prologue[MOVIE_PROLOGUE_SIZE];
TurnBuffer turn;

// The recorder spells each of its files one way for every use; the DOS
// layer finds it in any case, and this spelling, the one files are created
// with, first, also in a folder that cannot be listed.
std::string MovieName() {
    return MovieFileName(settings.movieName);
}
std::string StateName() {
    return StateFileName(settings.movieName);
}

// Files left open by a run that did not end (in-process runs in tests), and
// the lock of the last run, which a program gives back by ending.
void CloseLeftovers() {
    for (DosFile* file : {&lock, &reader, &movie, &newFile}) DosRelease(*file);
}

std::string HostName(const char* name) {
    return settings.workDirectory + name;
}

[[noreturn]] void Stop(const std::string& line) {
    ConsoleWrite(line);
    ConsoleEndLine();
    ExitProgram(EXIT_HALT);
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

void StopOnMissingMovieFolder() {
    std::string folder = DosMissingFolder(settings.movieName);
    if (!folder.empty()) Stop("Folder not found: " + folder);
}

// One writer at a time: a second run on the movie waits for the first.
void LockMovie() {
    std::string name = MovieLockName(settings.movieName);
    switch (DosLock(lock, name, lockWaitMilliseconds)) {
        case DosLockResult::LOCKED: return;
        case DosLockResult::BUSY:
            Stop("Another run of zat is recording " + MovieName() + "; gave up waiting after " +
                 std::to_string(lockWaitMilliseconds / 1000) + " seconds.");
        case DosLockResult::FAILED: RuntimeError(errno == 0 ? EIO : errno, "create " + name);
    }
}

void StopOnCaseTwins(const std::string& name) {
    std::vector<std::string> twins = DosCaseTwins(name);
    if (twins.empty()) return;
    std::string line = "Two files could be meant by " + name + ":";
    for (std::size_t i = 0; i < twins.size(); ++i) line += (i == 0 ? " " : " and ") + twins[i];
    Stop(line + ". Remove or rename the one that is not meant.");
}

void StopUnlessFileOrAbsent(const std::string& name) {
    if (DosEntryKindOf(name) == DosEntryKind::OTHER) Stop("Not a regular file: " + name);
}

// Every name the run will read, or replace by renaming, must say which
// file it means before anything happens.
void TestNames() {
    StopOnCaseTwins(MovieName());
    StopOnCaseTwins(StateName());
    if (newMovie) StopUnlessFileOrAbsent(MovieName());
    StopUnlessFileOrAbsent(StateName());
    for (const char* name : {"XYPLAN.HST", "Race.nm", "BDATA.HST", "Ship.hst", "Mines.hst"}) {
        StopOnCaseTwins(HostName(name));
    }
}

// A temporary file is this run's alone: one left by a run that was killed
// goes, and whatever stands at its name (a link planted there) is never
// written through.
void RemoveStaleTemporaryFiles() {
    for (const std::string& name : {MovieTempName(settings.movieName), StateTempName(settings.movieName)}) {
        if (!DosTryRemove(name)) RuntimeError(errno == 0 ? EIO : errno, "remove " + name);
    }
}

void TestHostFile(const std::string& name) {
    RequireFile(reader, name);
    DosClose(reader);
}

// The files that every run reads (all but the race names, which only a new
// movie's prologue takes) make the fingerprint of the turn's host files.
void ReadHostFile(const std::string& name, std::uint8_t* data, std::size_t count, bool fingerprinted = true) {
    RequireFile(reader, name);
    DosRead(reader, data, count);
    if (fingerprinted) hostFingerprint = HostFilesFingerprint(hostFingerprint, data, count, DosFileTime(reader));
    DosClose(reader);
}

// Reads the whole state file and its seal, and the options it stores.
void ReadStateFile() {
    OpenStateAt(reader, settings.movieName, 0);
    std::size_t fileLength = DosFileSize(reader);
    state.assign(std::max(fileLength, STATE_FILE_SIZE), 0);
    std::size_t got = DosReadUpTo(reader, state.data(), fileLength);
    stateName = reader.name;
    DosClose(reader);
    stateSealed = LoadStateSeal(state.data(), got, stateSeal, stateLength);
    if (!stateSealed) stateLength = got;
    std::fill(state.begin() + static_cast<std::ptrdiff_t>(stateLength), state.end(), 0);
    if (!settings.optionsGiven) {
        if (stateLength < STATE_OPTIONS_OFFSET + RECORDER_OPTIONS_SIZE) {
            RuntimeError(RUNTIME_READ_ERROR, "read " + stateName);
        }
        optionsInForce = LoadRecorderOptions(state.data() + STATE_OPTIONS_OFFSET);
    }
}

// The state must hold at least the arrays that this run uses.
void TestStateLength() {
    std::size_t needed = STATE_SHIPS_OFFSET;
    if (RecordsShips(optionsInForce)) needed = STATE_MINEFIELDS_OFFSET;
    if (RecordsMinefields(optionsInForce)) needed = STATE_FILE_SIZE;
    if (stateLength < needed) RuntimeError(RUNTIME_READ_ERROR, "read " + stateName);
}

// Every file the run will read is tested, in the order of the run, and read,
// before anything is created or changed.
void ReadInputs() {
    optionsInForce = settings.options;
    if (newMovie) {
        TestHostFile(HostName("XYPLAN.HST"));
        TestHostFile(HostName("Race.nm"));
    } else {
        ReadStateFile();
    }
    if (RecordsMinefields(optionsInForce)) TestHostFile(HostName("Mines.hst"));
    if (!newMovie) TestStateLength();

    if (newMovie) {
        ReadHostFile(HostName("XYPLAN.HST"), host.xyplan, HOST_XYPLAN_SIZE);
        ReadHostFile(HostName("Race.nm"), host.raceNames, HOST_RACE_SIZE, false);
    } else {
        ReadHostFile(HostName("XYPLAN.hst"), host.xyplan, HOST_XYPLAN_SIZE);
    }
    ReadHostFile(HostName("BDATA.HST"), host.bases, HOST_BASE_SIZE);
    if (RecordsShips(optionsInForce)) ReadHostFile(HostName("Ship.hst"), host.ships, HOST_SHIP_SIZE);
    if (RecordsMinefields(optionsInForce)) ReadHostFile(HostName("Mines.hst"), host.mines, HOST_MINES_SIZE);
}

// A state file that the movie does not fit: saved after other turns than
// the movie holds (an older or a newer copy), or another movie's. Recording
// on would cut the movie's turns or append to the wrong history, so the run
// stops, the movie's turns being the record to keep.
[[noreturn]] void StopOnForeignState(const std::string& what) {
    DosTryClose(movie);
    ConsoleWrite(what);
    ConsoleEndLine();
    ConsoleWrite("Nothing was recorded. If " + MovieName() + " is the movie to keep, \"zattool restore-state --force " +
                 MovieName() + "\" rebuilds its state file from it.");
    ConsoleEndLine();
    ExitProgram(EXIT_HALT);
}

// The state file saved with a movie of another length: older than the
// movie (turns past its seal), newer (the movie an older copy), or another
// movie's.
[[noreturn]] void StopOnStateOfAnotherLength(const char* olderOrNewer) {
    StopOnForeignState("The state file " + StateName() + " is " + olderOrNewer + " than the movie " + MovieName() +
                       ", or belongs to another movie: it was saved when the movie was " +
                       std::to_string(stateSeal.movieLength) + " bytes long, and the movie is " +
                       std::to_string(movieCheck.size) + " bytes long.");
}

// A damaged movie is never appended to: every turn after the damage would
// be unreadable.
void TestMovieWhole() {
    DosOpen(movie, MovieName(), DosAccess::READ_WRITE);
    movieCheck = CheckMovie(movie, stateSealed ? &stateSeal : nullptr);
    if (movieCheck.whole) return;
    if (movieCheck.stateForeign && movieCheck.size < stateSeal.movieLength) StopOnStateOfAnotherLength("newer");
    if (movieCheck.stateForeign) {
        StopOnForeignState("The last turn of the movie " + MovieName() + " is not the one its state file " +
                           StateName() +
                           " was saved with: the movie was changed since, or the state file belongs "
                           "to another movie.");
    }
    DosTryClose(movie);
    ConsoleWrite("Movie " + MovieName() + " is damaged at byte " + std::to_string(movieCheck.damageAt) + ": " +
                 movieCheck.damage + ".");
    ConsoleEndLine();
    ConsoleWrite("Nothing was recorded. \"zattool check " + MovieName() +
                 "\" tells more, and \"zattool salvage\" saves its whole turns.");
    ConsoleEndLine();
    ExitProgram(EXIT_HALT);
}

// A new movie's state: the options, then all-zero slots.
void StartStateFile() {
    stateLength = STATE_FILE_SIZE;
    state.assign(STATE_FILE_SIZE, 0);
    StoreRecorderOptions(state.data(), settings.options);
}

// Ends a run that has not completed, leaving the movie as the last complete
// run left it; were even that to fail, the seal of the state file in place
// makes the next run cut the movie back.
[[noreturn]] void RunFailed(int number, const std::string& place) {
    if (movieChanged && movie.fd >= 0) DosTryTruncate(movie, movieCheck.length);
    DosTryClose(movie);
    DosTryClose(newFile);
    DosTryRemove(MovieTempName(settings.movieName));
    DosTryRemove(StateTempName(settings.movieName));
    RuntimeError(number == 0 ? EIO : number, place);
}

// Writes a whole file under a temporary name that nothing else has, and
// makes it durable before it can be renamed into place.
void WriteTemporaryFile(const std::string& name, const std::uint8_t* first, std::size_t firstLength,
                        const std::uint8_t* second, std::size_t secondLength) {
    if (!DosTryCreateNew(newFile, name)) RunFailed(errno, "create " + name);
    if (!DosTryWrite(newFile, first, firstLength) ||
        (secondLength > 0 && !DosTryWrite(newFile, second, secondLength))) {
        RunFailed(RUNTIME_WRITE_ERROR, "write " + name);
    }
    if (!DosTrySync(newFile)) RunFailed(errno, "sync " + name);
    if (!DosTryClose(newFile)) RunFailed(errno, "close " + name);
}

// The state file with the seal of a run on the host files given by their
// fingerprint, whose movie is movieLength bytes long and ends with lastTurn.
void WriteNewState(std::uint32_t movieLength, const std::uint8_t* lastTurn, std::size_t lastTurnLength,
                   std::uint32_t hostFiles) {
    StateSeal seal;
    seal.hostFiles = hostFiles;
    seal.movieLength = movieLength;
    seal.lastTurnLength = static_cast<std::uint32_t>(lastTurnLength);
    seal.lastTurnCrc = Crc32(lastTurn, lastTurnLength);
    std::uint8_t sealBytes[SEAL_SIZE];
    StoreStateSeal(sealBytes, seal, state.data(), stateLength);
    WriteTemporaryFile(StateTempName(settings.movieName), state.data(), stateLength, sealBytes, SEAL_SIZE);
}

void Rename(const std::string& from, const std::string& to) {
    errno = 0;
    if (!DosTryRename(from, to)) RunFailed(errno, "rename " + to);
}

// A new movie never replaces a file: were one to take its name after the
// run found it free, that file stays and the run stops.
void RenameNewMovie(const std::string& from) {
    errno = 0;
    if (DosTryRenameNoReplace(from, MovieName())) return;
    if (errno != EEXIST) RunFailed(errno, "rename " + MovieName());
    DosTryRemove(from);
    Stop("A file named " + MovieName() +
         " appeared while this run created the movie; it was left as it is, "
         "and nothing was recorded.");
}

// The files are complete: a folder that cannot be synced leaves them in
// place all the same, so it is told but does not fail the run.
void SyncFolder() {
    if (!DosTrySyncFolderOf(StateName())) {
        std::fprintf(stderr, "zat: the folder of %s could not be synced: %s\n", StateName().c_str(),
                     std::strerror(errno));
    }
}

// A movie without a seal in its state file (an older recording) gets one
// before its first turn is appended, so that no kill can ever make the
// next run record a turn twice. The host files it was recorded from are
// not known: no fingerprint.
void SealMovieAsItIs() {
    if (stateSealed || stateLength < STATE_FILE_SIZE) return;
    std::vector<std::uint8_t> last(movieCheck.sealed.lastTurnLength);
    DosSeek(movie, movieCheck.length - movieCheck.sealed.lastTurnLength);
    DosRead(movie, last.data(), last.size());
    WriteNewState(movieCheck.length, last.data(), last.size(), 0);
    Rename(StateTempName(settings.movieName), StateName());
    SyncFolder();
    stateSealed = true;
}

// A new movie: both files written whole under temporary names, then renamed
// into place, the state file first; until the movie is there, the next run
// starts the movie anew.
void RecordNewMovie() {
    std::string movieTemp = MovieTempName(settings.movieName);
    WriteTemporaryFile(movieTemp, prologue, MOVIE_PROLOGUE_SIZE, turn.bytes, turn.length);
    WriteNewState(static_cast<std::uint32_t>(MOVIE_PROLOGUE_SIZE + turn.length), turn.bytes, turn.length,
                  hostFingerprint);
    ConsoleFlush();
    Rename(StateTempName(settings.movieName), StateName());
    RenameNewMovie(movieTemp);
    SyncFolder();
}

// A turn more: appended where the last complete run ended (cutting off what
// a killed run left after it) and made durable; the new state file renamed
// into place completes the run.
void RecordTurn() {
    movieChanged = true;
    if (DosFileSize(movie) != movieCheck.length && !DosTryTruncate(movie, movieCheck.length)) {
        RunFailed(errno, "truncate " + MovieName());
    }
    DosSeek(movie, movieCheck.length);
    if (!DosTryWrite(movie, turn.bytes, turn.length)) RunFailed(RUNTIME_WRITE_ERROR, "write " + MovieName());
    if (!DosTrySync(movie)) RunFailed(errno, "sync " + MovieName());
    if (stateLength < STATE_FILE_SIZE) {
        // A state file too short for a seal: written as it was read.
        WriteTemporaryFile(StateTempName(settings.movieName), state.data(), stateLength, nullptr, 0);
    } else {
        WriteNewState(static_cast<std::uint32_t>(movieCheck.length + turn.length), turn.bytes, turn.length,
                      hostFingerprint);
    }
    ConsoleFlush();
    Rename(StateTempName(settings.movieName), StateName());
    SyncFolder();
    // Synced already: closing can lose nothing, and the turn is recorded.
    DosTryClose(movie);
}

// A run on the very host files that the last complete run recorded (the
// same bytes, written at the same times), with its options, finds nothing
// changed: the host's batch repeats a run that it saw killed or failing
// after the turn was complete. The turn is there already; a second, empty
// one would put the movie a turn ahead of the game.
bool TurnRecordedAlready(bool sameHostFiles, bool optionsChanged) {
    return sameHostFiles && !optionsChanged && turn.length == 1 && DosFileSize(movie) == movieCheck.length;
}

void KeepTheRecordedTurn() {
    DosTryClose(movie);
    ConsoleWrite(
        "This turn is recorded already: the host files are the ones the last run recorded. Nothing was "
        "changed.");
    ConsoleEndLine();
    ExitProgram(EXIT_OK);
}

}  // namespace

void ReleaseRecorderFiles() {
    CloseLeftovers();
}

void SetRecorderLockWait(int milliseconds) {
    lockWaitMilliseconds = milliseconds;
}

// The run's names are resolved against one listing of each folder: the run
// holds the movie's lock, and nothing else changes its names meanwhile.
struct FoldersRemembered {
    FoldersRemembered() { DosRememberFolders(true); }
    ~FoldersRemembered() { DosRememberFolders(false); }  // a run in-process ends by an exception
};

void RunRecorder(int argc, char** argv) {
    CloseLeftovers();
    FoldersRemembered folders;
    ConsoleWrite("Zat Reel file manager revision ID: ");
    ConsoleWrite(MOVIE_REVISION);
    ConsoleEndLine();
    ConsoleEndLine();

    settings = RecorderSettings{};
    movieChanged = false;
    stateSealed = false;
    hostFingerprint = 0;
    HandleArguments(argc, argv, settings);
    TestWorkDirectory();
    StopOnMissingMovieFolder();
    LockMovie();
    // A movie that is there is never replaced, even when this run may not
    // read or write it: a new movie is renamed into place, and a rename
    // would replace it regardless of its permissions.
    newMovie = !DosFileThere(MovieName());
    TestNames();
    RemoveStaleTemporaryFiles();
    ReadInputs();
    const bool sameHostFiles = !newMovie && stateSealed && stateSeal.hostFiles == hostFingerprint;
    if (!newMovie) {
        TestMovieWhole();
        SealMovieAsItIs();
    }

    if (newMovie) {
        CreateMovie(settings.movieName, host.xyplan, host.raceNames, prologue);
        StartStateFile();
    }
    bool optionsChanged = false;
    if (settings.optionsGiven) {
        std::uint8_t given[RECORDER_OPTIONS_SIZE];
        StoreRecorderOptions(given, settings.options);
        optionsChanged = std::memcmp(given, state.data() + STATE_OPTIONS_OFFSET, sizeof given) != 0;
        StoreRecorderOptions(state.data() + STATE_OPTIONS_OFFSET, settings.options);
    } else {
        settings.options = LoadRecorderOptions(state.data() + STATE_OPTIONS_OFFSET);
    }

    turn.length = 0;
    PlanetPass(host.xyplan, host.bases, state.data() + STATE_PLANETS_OFFSET, turn);
    ShipPass(settings.options, host.ships, state.data() + STATE_SHIPS_OFFSET, turn);
    MinefieldPass(settings.options, host.mines, state.data() + STATE_MINEFIELDS_OFFSET, turn);
    AppendByte(turn, SECTION_END_OF_TURN);

    if (newMovie) {
        RecordNewMovie();
    } else if (TurnRecordedAlready(sameHostFiles, optionsChanged)) {
        KeepTheRecordedTurn();
    } else if (!TailIsThisTurn(movie, movieCheck, turn.bytes, turn.length)) {
        StopOnStateOfAnotherLength("older");
    } else {
        RecordTurn();
    }
    // The turn is recorded: nothing after this point may report a failure,
    // or the host would record it once more.
    ExitProgram(EXIT_OK);
}
