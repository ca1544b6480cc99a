#include "recorder_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "brief_line.h"
#include "change_passes.h"
#include "command_line.h"
#include "console.h"
#include "create_movie.h"
#include "dos_file.h"
#include "durable_file.h"
#include "host_files.h"
#include "movie_check.h"
#include "movie_file_names.h"
#include "movie_format.h"
#include "program_exit.h"
#include "recorder_files.h"
#include "run_journal.h"
#include "state_seal.h"
#include "turn_buffer.h"

namespace {

int lockWaitMilliseconds = MOVIE_LOCK_WAIT_MILLISECONDS;

// Everything one run holds, made fresh for each run: a run in-process
// (tests, fuzzing) starts from nothing that an earlier one left.
struct RecorderRun {
    RecorderSettings settings;
    RecorderOptions optionsInForce;
    bool newMovie = false;
    HostFileImages host;                // what the run reads from the work directory
    std::uint32_t hostFingerprint = 0;  // of the host files as read, for the seal
    DosFile lock;                       // held from the first look at the movie to the end of the run
    DosFile reader;                     // each input in turn
    DosFile movie;
    DurableFile newMovieFile;  // a new movie, written whole before it is put in place
    DurableFile newStateFile;
    // The state file as read (or as a new movie starts it), without its seal;
    // the image is at least STATE_FILE_SIZE for the passes.
    std::vector<std::uint8_t> state;
    std::size_t stateLength = 0;
    std::string stateName;  // as the run's messages spell it
    bool stateSealed = false;
    StateSeal stateSeal;
    bool journalFound = false;  // the lock file holds a valid run journal
    RunJournal journal;
    MovieCheck movieCheck;
    bool movieChanged = false;  // this run has cut or appended to the movie
    std::uint8_t prologue[MOVIE_PROLOGUE_SIZE];
    TurnBuffer turn;
    BriefLine brief;       // --brief
    int turnsBefore = -1;  // --brief: the movie's whole turns before this run's (-1: not known)

    RecorderRun() = default;
    RecorderRun(const RecorderRun&) = delete;
    RecorderRun& operator=(const RecorderRun&) = delete;
    // A program's run ends by exit, and the system lets go of its files. A
    // run in-process ends by an exception (the exit hook of tests, or a kill
    // that a test makes): its files are let go as it unwinds, the lock last,
    // testing nothing, as the system would.
    ~RecorderRun() {
        DurableAbandon(newMovieFile);
        DurableAbandon(newStateFile);
        for (DosFile* file : {&reader, &movie, &lock}) DosRelease(*file);
        if (settings.brief) SetExitReport(nullptr);
        SetReportPrefix({});
        SetStopAdvice({});
        ReleaseConsole(brief);
    }
};

// The recorder spells each of its files one way for every use; the DOS
// layer finds it in any case, and this spelling, the one files are created
// with, first, also in a folder that cannot be listed.
std::string MovieName(const RecorderRun& run) {
    return MovieFileName(run.settings.movieName);
}
std::string StateName(const RecorderRun& run) {
    return StateFileName(run.settings.movieName);
}

// The host files are spelled as the recorder has always spelled them, each
// place its own way: "xyplan.HST" in the work directory test, "XYPLAN.HST"
// where a new movie takes its map, "XYPLAN.hst" where the planet pass reads
// it. The spellings are what the messages of those places print ("Missing
// file: ", the run-time error report), and hosts' scripts look for those
// lines; the DOS layer finds the file whatever the case, and TestNames stops
// a run where two files differ only in case, so every spelling reaches the
// one file.
std::string HostName(const RecorderRun& run, const char* name) {
    return run.settings.workDirectory + name;
}

// A turn of the end-of-turn byte alone: no pass found anything changed.
bool NothingChanged(const TurnBuffer& turn) {
    return turn.length == 1;
}

[[noreturn]] void Stop(const std::string& line) {
    ConsoleWrite(line);
    ConsoleEndLine();
    ExitProgram(EXIT_HALT);
}

void TestWorkDirectory(const RecorderRun& run) {
    for (const char* name : {"xyplan.HST", "bData.HST", "Ship.HST"}) {
        if (FileExists(HostName(run, name))) continue;
        ConsoleWrite("Unable to find work directory: ");
        ConsoleWrite(run.settings.workDirectory);
        ConsoleWrite("!\n");
        ConsoleEndLine();
        PrintUsage(run.settings);
    }
}

void StopOnMissingMovieFolder(const RecorderRun& run) {
    std::string folder = DosMissingFolder(run.settings.movieName);
    if (!folder.empty()) Stop("Folder not found: " + folder);
}

// One writer at a time: a second run on the movie waits for the first.
void LockMovie(RecorderRun& run) {
    std::string name = MovieLockName(run.settings.movieName);
    switch (DosLock(run.lock, name, lockWaitMilliseconds)) {
        case DosLockResult::LOCKED: return;
        case DosLockResult::BUSY:
            Stop("Another run of zat is recording " + MovieName(run) + "; gave up waiting after " +
                 std::to_string(lockWaitMilliseconds / 1000) + " seconds.");
        case DosLockResult::CREATE_FAILED: RuntimeError(errno == 0 ? EIO : errno, "create " + name);
        case DosLockResult::LOCK_FAILED: {
            const int number = errno == 0 ? EIO : errno;
            if (DosLockRefused(number)) {
                Stop("cannot lock " + name + ": " + std::strerror(number) + "; " + MOVIE_LOCK_REFUSED);
            }
            RuntimeError(number, "lock " + name);
        }
    }
}

// The run journal that the last run left in the lock file, if any.
void ReadRunJournal(RecorderRun& run) {
    std::uint8_t bytes[JOURNAL_SIZE];
    DosSeek(run.lock, 0);
    const std::size_t got = DosReadUpTo(run.lock, bytes, sizeof bytes);
    run.journalFound = LoadRunJournal(bytes, got, run.journal);
}

// Writes the run journal at the start of the lock file.
bool WriteRunJournal(RecorderRun& run, const RunJournal& journal) {
    std::uint8_t bytes[JOURNAL_SIZE];
    StoreRunJournal(bytes, journal);
    DosSeek(run.lock, 0);
    return DosTryWrite(run.lock, bytes, sizeof bytes);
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
void TestNames(const RecorderRun& run) {
    StopOnCaseTwins(MovieName(run));
    StopOnCaseTwins(StateName(run));
    if (run.newMovie) StopUnlessFileOrAbsent(MovieName(run));
    StopUnlessFileOrAbsent(StateName(run));
    for (const char* name : {"XYPLAN.HST", "Race.nm", "BDATA.HST", "Ship.hst", "Mines.hst"}) {
        StopOnCaseTwins(HostName(run, name));
    }
}

// A temporary file is this run's alone: one left by a run that was killed
// goes, and whatever stands at its name (a link planted there) is never
// written through.
void RemoveStaleTemporaryFiles(const RecorderRun& run) {
    for (const std::string& name : {MovieTempName(run.settings.movieName), StateTempName(run.settings.movieName)}) {
        if (!DosTryRemove(name)) RuntimeError(errno == 0 ? EIO : errno, "remove " + name);
    }
}

void TestHostFile(RecorderRun& run, const std::string& name) {
    RequireFile(run.reader, name);
    DosClose(run.reader);
}

// The files that every run reads (all but the race names, which only a new
// movie's prologue takes) make the fingerprint of the turn's host files.
void ReadHostFile(RecorderRun& run, const std::string& name, std::uint8_t* data, std::size_t count,
                  bool fingerprinted = true) {
    RequireFile(run.reader, name);
    DosRead(run.reader, data, count);
    if (fingerprinted) {
        run.hostFingerprint = HostFilesFingerprint(run.hostFingerprint, data, count, DosFileTime(run.reader));
    }
    DosClose(run.reader);
}

// Reads the whole state file and its seal, and the options it stores.
void ReadStateFile(RecorderRun& run) {
    OpenStateAt(run.reader, run.settings.movieName, 0, run.settings.workDirectory);
    std::size_t fileLength = DosFileSize(run.reader);
    run.state.assign(std::max(fileLength, STATE_FILE_SIZE), 0);
    std::size_t got = DosReadUpTo(run.reader, run.state.data(), fileLength);
    run.stateName = run.reader.name;
    DosClose(run.reader);
    run.stateSealed = LoadStateSeal(run.state.data(), got, run.stateSeal, run.stateLength);
    if (!run.stateSealed) run.stateLength = got;
    std::fill(run.state.begin() + static_cast<std::ptrdiff_t>(run.stateLength), run.state.end(), 0);
    if (!run.settings.optionsGiven) {
        if (run.stateLength < STATE_OPTIONS_OFFSET + RECORDER_OPTIONS_SIZE) {
            RuntimeError(RUNTIME_READ_ERROR, "read " + run.stateName);
        }
        run.optionsInForce = LoadRecorderOptions(run.state.data() + STATE_OPTIONS_OFFSET);
    }
}

// The state must hold at least the arrays that this run uses.
void TestStateLength(const RecorderRun& run) {
    std::size_t needed = STATE_SHIPS_OFFSET;
    if (RecordsShips(run.optionsInForce)) needed = STATE_MINEFIELDS_OFFSET;
    if (RecordsMinefields(run.optionsInForce)) needed = STATE_FILE_SIZE;
    if (run.stateLength < needed) RuntimeError(RUNTIME_READ_ERROR, "read " + run.stateName);
}

// Every file the run will read is tested, in the order of the run, and read,
// before anything is created or changed.
void ReadInputs(RecorderRun& run) {
    run.optionsInForce = run.settings.options;
    if (run.newMovie) {
        TestHostFile(run, HostName(run, "XYPLAN.HST"));
        TestHostFile(run, HostName(run, "Race.nm"));
    } else {
        ReadStateFile(run);
    }
    if (RecordsMinefields(run.optionsInForce)) TestHostFile(run, HostName(run, "Mines.hst"));
    if (!run.newMovie) TestStateLength(run);

    HostFileImages& host = run.host;
    if (run.newMovie) {
        ReadHostFile(run, HostName(run, "XYPLAN.HST"), host.xyplan, HOST_XYPLAN_SIZE);
        ReadHostFile(run, HostName(run, "Race.nm"), host.raceNames, HOST_RACE_SIZE, false);
    } else {
        ReadHostFile(run, HostName(run, "XYPLAN.hst"), host.xyplan, HOST_XYPLAN_SIZE);
    }
    ReadHostFile(run, HostName(run, "BDATA.HST"), host.bases, HOST_BASE_SIZE);
    if (RecordsShips(run.optionsInForce)) ReadHostFile(run, HostName(run, "Ship.hst"), host.ships, HOST_SHIP_SIZE);
    if (RecordsMinefields(run.optionsInForce)) {
        ReadHostFile(run, HostName(run, "Mines.hst"), host.mines, HOST_MINES_SIZE);
    }
}

// A state file that the movie does not fit: saved after other turns than
// the movie holds (an older or a newer copy), or another movie's. Recording
// on would cut the movie's turns or append to the wrong history, so the run
// stops, the movie's turns being the record to keep.
[[noreturn]] void StopOnForeignState(RecorderRun& run, const std::string& what) {
    DosTryClose(run.movie);
    ConsoleWrite(what);
    ConsoleEndLine();
    ConsoleWrite("Nothing was recorded. If " + MovieName(run) +
                 " is the movie to keep, \"zattool restore-state --force " + MovieName(run) +
                 "\" rebuilds its state file from it.");
    ConsoleEndLine();
    ExitProgram(EXIT_HALT);
}

// The state file saved with a movie of another length: older than the
// movie (turns past its seal), newer (the movie an older copy), or another
// movie's.
[[noreturn]] void StopOnStateOfAnotherLength(RecorderRun& run, const char* olderOrNewer) {
    StopOnForeignState(run, "The state file " + StateName(run) + " is " + olderOrNewer + " than the movie " +
                                MovieName(run) + ", or belongs to another movie: it was saved when the movie was " +
                                std::to_string(run.stateSeal.movieLength) + " bytes long, and the movie is " +
                                std::to_string(run.movieCheck.size) + " bytes long.");
}

// A damaged movie is never appended to: every turn after the damage would
// be unreadable.
void TestMovieWhole(RecorderRun& run) {
    DosOpen(run.movie, MovieName(run), DosAccess::READ_WRITE);
    run.movieCheck =
        CheckMovie(run.movie, run.stateSealed ? &run.stateSeal : nullptr, run.journalFound ? &run.journal : nullptr);
    const MovieCheck& check = run.movieCheck;
    if (check.stateOlder) StopOnStateOfAnotherLength(run, "older");
    if (check.whole) return;
    if (check.stateForeign && check.size < run.stateSeal.movieLength) StopOnStateOfAnotherLength(run, "newer");
    if (check.stateForeign) {
        StopOnForeignState(run, "The last turn of the movie " + MovieName(run) + " is not the one its state file " +
                                    StateName(run) +
                                    " was saved with: the movie was changed since, or the state file belongs "
                                    "to another movie.");
    }
    DosTryClose(run.movie);
    ConsoleWrite("Movie " + MovieName(run) + " is damaged at byte " + std::to_string(check.damageAt) + ": " +
                 check.damage + ".");
    ConsoleEndLine();
    ConsoleWrite("Nothing was recorded. \"zattool check " + MovieName(run) +
                 "\" tells more, and \"zattool salvage\" saves its whole turns.");
    ConsoleEndLine();
    ExitProgram(EXIT_HALT);
}

// A new movie's state: the options, then all-zero slots.
void StartStateFile(RecorderRun& run) {
    run.stateLength = STATE_FILE_SIZE;
    run.state.assign(STATE_FILE_SIZE, 0);
    StoreRecorderOptions(run.state.data(), run.settings.options);
}

// Ends a run that has not completed, leaving the movie as the last complete
// run left it; were even that to fail, the seal of the state file in place
// makes the next run cut the movie back.
[[noreturn]] void RunFailed(RecorderRun& run, int number, const std::string& place, int cause = 0) {
    if (run.movieChanged && run.movie.fd >= 0) DosTryTruncate(run.movie, run.movieCheck.length);
    DosTryClose(run.movie);
    DurableRollback(run.newMovieFile);
    DurableRollback(run.newStateFile);
    RuntimeError(number == 0 ? EIO : number, place, cause);
}

// A durable write's failed step, in the run-time error report: a write that
// fails is error 101, with the system's number as its cause.
[[noreturn]] void DurableStepFailed(RecorderRun& run, const DurableFile& file, const std::string& name) {
    const DurableFailure& failure = file.failure;
    const std::string place = std::string(DurableStepName(failure.step)) + " " + name;
    if (failure.step == DurableStep::WRITE) RunFailed(run, RUNTIME_WRITE_ERROR, place, failure.number);
    RunFailed(run, failure.number, place);
}

// Writes a whole file under a temporary name that nothing else has (the
// run removed its own fixed names under its lock), and makes it durable,
// with the mode of the file it is to replace, before it can be renamed
// into place at target.
void WriteWholeFile(RecorderRun& run, DurableFile& file, const std::string& temporary, const std::string& target,
                    DurablePlacing placing, const std::uint8_t* first, std::size_t firstLength,
                    const std::uint8_t* second = nullptr, std::size_t secondLength = 0) {
    if (!DurableBegin(file, temporary) || !DurableWrite(file, first, firstLength) ||
        (secondLength > 0 && !DurableWrite(file, second, secondLength))) {
        DurableStepFailed(run, file, temporary);
    }
    if (!DurableFinish(file, target, placing)) DurableStepFailed(run, file, temporary);
}

// The state file with the seal of a run on the host files given by their
// fingerprint, whose movie is movieLength bytes long and ends with lastTurn.
void WriteNewState(RecorderRun& run, std::uint32_t movieLength, const std::uint8_t* lastTurn,
                   std::size_t lastTurnLength, std::uint32_t hostFiles) {
    std::uint8_t sealBytes[SEAL_SIZE];
    StoreStateSeal(sealBytes, SealAfterTurn(movieLength, lastTurn, lastTurnLength, hostFiles), run.state.data(),
                   run.stateLength);
    WriteWholeFile(run, run.newStateFile, StateTempName(run.settings.movieName), StateName(run),
                   DurablePlacing::REPLACE, run.state.data(), run.stateLength, sealBytes, SEAL_SIZE);
}

void PlaceState(RecorderRun& run) {
    if (!DurablePlace(run.newStateFile)) RunFailed(run, run.newStateFile.failure.number, "rename " + StateName(run));
}

// A new movie never replaces a file: were one to take its name after the
// run found it free, that file stays and the run stops.
void PlaceNewMovie(RecorderRun& run) {
    if (DurablePlace(run.newMovieFile)) return;
    if (run.newMovieFile.failure.number != EEXIST) {
        RunFailed(run, run.newMovieFile.failure.number, "rename " + MovieName(run));
    }
    DurableRollback(run.newMovieFile);
    Stop("A file named " + MovieName(run) +
         " appeared while this run created the movie; it was left as it is, "
         "and nothing was recorded.");
}

// The files are in place: a folder that cannot be flushed leaves them there
// all the same (only their durability through a power cut is not known), so
// it is told as a warning and does not fail the run, as durable_file.h says.
void SyncFolder(const RecorderRun& run) {
    if (!DurableSyncFolder(StateName(run))) {
        std::fprintf(stderr, "zat: %s: in place, but the folder of %s could not be flushed to the disk: %s\n",
                     MovieName(run).c_str(), StateName(run).c_str(), std::strerror(errno != 0 ? errno : EIO));
    }
}

// A movie without a seal in its state file (an older recording) gets one
// before its first turn is appended, so that no kill can ever make the
// next run record a turn twice. The host files it was recorded from are
// not known: no fingerprint.
void SealMovieAsItIs(RecorderRun& run) {
    if (run.stateSealed || run.stateLength < STATE_FILE_SIZE) return;
    std::vector<std::uint8_t> last(run.movieCheck.sealed.lastTurnLength);
    DosSeek(run.movie, run.movieCheck.length - run.movieCheck.sealed.lastTurnLength);
    DosRead(run.movie, last.data(), last.size());
    WriteNewState(run, run.movieCheck.length, last.data(), last.size(), HOST_FILES_UNKNOWN);
    PlaceState(run);
    SyncFolder(run);
    run.stateSealed = true;
}

// The run is complete: the journal names the new committed length and no
// pending bytes. Not flushed, and its failure is no failure of the run: the
// journal of before names this run's bytes as pending, and the seal of the
// state file in place says that they were committed.
void NoteCommittedLength(RecorderRun& run, std::uint32_t length, const TurnBuffer& turn) {
    RunJournal journal;
    journal.committedLength = length;
    journal.lastTurnLength = static_cast<std::uint32_t>(turn.length);
    journal.lastTurnCrc = Crc32(turn.bytes, turn.length);
    WriteRunJournal(run, journal);
}

// A new movie: both files written whole under temporary names, then renamed
// into place, the state file first, each rename flushed; until the movie is
// there, the next run starts the movie anew.
void RecordNewMovie(RecorderRun& run) {
    const TurnBuffer& turn = run.turn;
    WriteWholeFile(run, run.newMovieFile, MovieTempName(run.settings.movieName), MovieName(run),
                   DurablePlacing::NEVER_REPLACE, run.prologue, MOVIE_PROLOGUE_SIZE, turn.bytes, turn.length);
    WriteNewState(run, static_cast<std::uint32_t>(MOVIE_PROLOGUE_SIZE + turn.length), turn.bytes, turn.length,
                  run.hostFingerprint);
    ConsoleFlush();
    PlaceState(run);
    // The state file's name is made durable before the movie's: a power cut
    // may then leave a state file without its movie, which the next run
    // replaces as it starts the movie anew, but never a movie without its
    // state file.
    SyncFolder(run);
    PlaceNewMovie(run);
    SyncFolder(run);
    NoteCommittedLength(run, static_cast<std::uint32_t>(MOVIE_PROLOGUE_SIZE + turn.length), turn);
}

// A turn more: appended where the last complete run ended (cutting off what
// a killed run left after it) and made durable; the new state file renamed
// into place completes the run.
void RecordTurn(RecorderRun& run) {
    const TurnBuffer& turn = run.turn;
    const std::uint32_t length = run.movieCheck.length;
    RunJournal journal;
    journal.committedLength = length;
    journal.lastTurnLength = run.movieCheck.sealed.lastTurnLength;
    journal.lastTurnCrc = run.movieCheck.sealed.lastTurnCrc;
    journal.pendingLength = static_cast<std::uint32_t>(turn.length);
    journal.pendingCrc = Crc32(turn.bytes, turn.length);
    // Synced before the movie changes, so that a power cut can never leave
    // bytes past the committed length that the journal does not account for.
    if (!WriteRunJournal(run, journal)) RunFailed(run, RUNTIME_WRITE_ERROR, "write " + run.lock.name, errno);
    if (!DosTrySync(run.lock)) RunFailed(run, errno, "sync " + run.lock.name);
    run.movieChanged = true;
    if (DosFileSize(run.movie) != length && !DosTryTruncate(run.movie, length)) {
        RunFailed(run, errno, "truncate " + MovieName(run));
    }
    DosSeek(run.movie, length);
    if (!DosTryWrite(run.movie, turn.bytes, turn.length)) {
        RunFailed(run, RUNTIME_WRITE_ERROR, "write " + MovieName(run), errno);
    }
    if (!DosTrySync(run.movie)) RunFailed(run, errno, "sync " + MovieName(run));
    if (run.stateLength < STATE_FILE_SIZE) {
        // A state file too short for a seal: written as it was read.
        WriteWholeFile(run, run.newStateFile, StateTempName(run.settings.movieName), StateName(run),
                       DurablePlacing::REPLACE, run.state.data(), run.stateLength);
    } else {
        WriteNewState(run, static_cast<std::uint32_t>(length + turn.length), turn.bytes, turn.length,
                      run.hostFingerprint);
    }
    ConsoleFlush();
    PlaceState(run);
    SyncFolder(run);
    // Synced already: closing can lose nothing, and the turn is recorded.
    DosTryClose(run.movie);
    NoteCommittedLength(run, static_cast<std::uint32_t>(length + turn.length), turn);
}

// A run on the very host files that the last complete run recorded (the
// same bytes, written at the same times), with its options, finds nothing
// changed: the host's batch repeats a run that it saw killed or failing
// after the turn was complete. The turn is there already; a second, empty
// one would put the movie a turn ahead of the game.
bool TurnRecordedAlready(RecorderRun& run, bool sameHostFiles, bool optionsChanged) {
    return sameHostFiles && !optionsChanged && NothingChanged(run.turn) &&
           (run.movieCheck.size == run.movieCheck.length || run.movieCheck.tailUnfinished);
}

// Bytes past the committed length that an unfinished run left: never a
// turn, whatever they hold. Said in one line when they go.
std::uint32_t UnfinishedBytes(const RecorderRun& run) {
    return run.movieCheck.tailUnfinished ? run.movieCheck.size - run.movieCheck.length : 0;
}

void TellUnfinishedBytesRemoved(RecorderRun& run, std::uint32_t bytes) {
    if (bytes == 0) return;
    run.brief.outcome +=
        "; " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " of an unfinished run removed";
    ConsoleWrite("Removed " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
                 " that an unfinished run had left after the last recorded turn of " + MovieName(run) + ".");
    ConsoleEndLine();
}

// A state file rebuilt from its movie without the host files of its last
// turn cannot tell whether the files of this run are those: they are
// recorded as a new turn, and the run says so.
void TellHostFilesUnknown(const RecorderRun& run) {
    if (!run.stateSealed || run.stateSeal.hostFiles != HOST_FILES_UNKNOWN) return;
    ConsoleWrite("The state file " + StateName(run) +
                 " does not say which host files the last turn was recorded from (it was rebuilt without "
                 "them), so these are recorded as a new turn.");
    ConsoleEndLine();
}

void KeepTheRecordedTurn(RecorderRun& run) {
    run.brief.outcome = TurnRecordedAlreadyOutcome(run.turnsBefore);
    const std::uint32_t unfinished = UnfinishedBytes(run);
    if (unfinished > 0) {
        if (!DosTryTruncate(run.movie, run.movieCheck.length)) RuntimeError(errno, "truncate " + MovieName(run));
        if (!DosTrySync(run.movie)) RuntimeError(errno, "sync " + MovieName(run));
        TellUnfinishedBytesRemoved(run, unfinished);
    }
    DosTryClose(run.movie);
    ConsoleWrite(
        "This turn is recorded already: the host files are the ones the last run recorded. Nothing was "
        "changed.");
    ConsoleEndLine();
    ExitProgram(EXIT_OK);
}

// The options given replace the stored block (optionsChanged tells whether
// they differ from it); without any, the stored block governs the passes.
bool SettleOptions(RecorderRun& run) {
    RecorderSettings& settings = run.settings;
    std::uint8_t* stored = run.state.data() + STATE_OPTIONS_OFFSET;
    if (!settings.optionsGiven) {
        settings.options = LoadRecorderOptions(stored);
        return false;
    }
    std::uint8_t given[RECORDER_OPTIONS_SIZE];
    StoreRecorderOptions(given, settings.options);
    bool changed = std::memcmp(given, stored, sizeof given) != 0;
    StoreRecorderOptions(stored, settings.options);
    return changed;
}

// The run's names are resolved against one listing of each folder: the run
// holds the movie's lock, and nothing else changes its names meanwhile.
struct FoldersRemembered {
    FoldersRemembered() { DosRememberFolders(true); }
    ~FoldersRemembered() { DosRememberFolders(false); }  // a run in-process ends by an exception
};

// --brief: the run's console text is held back, and the program's end,
// whatever it is, writes the one line instead.
void StartBriefLine(RecorderRun& run) {
    HoldConsole(run.brief);
    SetExitReport([&run](int code) { WriteBriefLine(run.brief, MovieName(run), code); });
}

// The movie's turns are counted only for the brief line: a run without it
// reads no more of the movie than its last turn.
void CountTurnsForBriefLine(RecorderRun& run) {
    if (run.settings.brief) run.turnsBefore = CountTurns(run.movie, run.movieCheck.length);
}

// What the brief line says once the turn is recorded.
void TellRecordedTurn(RecorderRun& run) {
    const std::size_t written = run.newMovie ? MOVIE_PROLOGUE_SIZE + run.turn.length : run.turn.length;
    const int turn = run.newMovie ? 1 : run.turnsBefore >= 0 ? run.turnsBefore + 1 : 0;
    run.brief.outcome = TurnRecordedOutcome(turn, written, run.newMovie, NothingChanged(run.turn));
}

[[noreturn]] void Record(RecorderRun& run, int argc, char** argv) {
    FoldersRemembered folders;
    run.settings.brief = BriefAsked(argc, argv);
    if (run.settings.brief) StartBriefLine(run);
    ConsoleWrite("Zat Reel file manager revision ID: ");
    ConsoleWrite(MOVIE_REVISION);
    ConsoleEndLine();
    ConsoleEndLine();
    MarkBriefMessage(run.brief);

    HandleArguments(argc, argv, run.settings);
    if (!run.settings.brief) SetReportPrefix("zat: " + MovieName(run) + ": ");
    MarkBriefMessage(run.brief);
    TestWorkDirectory(run);
    StopOnMissingMovieFolder(run);
    // The movie's folder is held from here on: renamed or replaced by
    // another during the run, it still gets every file of this run.
    DosFolderAnchor movieFolder(run.settings.movieName);
    LockMovie(run);
    ReadRunJournal(run);
    // A movie that is there is never replaced, even when this run may not
    // read or write it: a new movie is renamed into place, and a rename
    // would replace it regardless of its permissions.
    run.newMovie = !DosFileThere(MovieName(run));
    TestNames(run);
    RemoveStaleTemporaryFiles(run);
    ReadInputs(run);
    const bool sameHostFiles = !run.newMovie && run.stateSealed && run.stateSeal.hostFiles == run.hostFingerprint;
    if (!run.newMovie) {
        TestMovieWhole(run);
        CountTurnsForBriefLine(run);
        SealMovieAsItIs(run);
    }

    if (run.newMovie) {
        CreateMovie(run.settings.movieName, run.host.xyplan, run.host.raceNames, run.prologue);
        StartStateFile(run);
    }
    const bool optionsChanged = SettleOptions(run);

    TurnBuffer& turn = run.turn;
    std::uint8_t* state = run.state.data();
    PlanetPass(run.host.xyplan, run.host.bases, state + STATE_PLANETS_OFFSET, turn);
    ShipPass(run.settings.options, run.host.ships, state + STATE_SHIPS_OFFSET, turn);
    MinefieldPass(run.settings.options, run.host.mines, state + STATE_MINEFIELDS_OFFSET, turn);
    AppendByte(turn, SECTION_END_OF_TURN);
    MarkBriefMessage(run.brief);
    TellRecordedTurn(run);

    if (run.newMovie) {
        RecordNewMovie(run);
    } else if (TurnRecordedAlready(run, sameHostFiles, optionsChanged)) {
        KeepTheRecordedTurn(run);
    } else if (!run.movieCheck.tailUnfinished && !TailIsThisTurn(run.movie, run.movieCheck, turn.bytes, turn.length)) {
        StopOnStateOfAnotherLength(run, "older");
    } else {
        TellUnfinishedBytesRemoved(run, UnfinishedBytes(run));
        TellHostFilesUnknown(run);
        RecordTurn(run);
    }
    // The turn is recorded: nothing after this point may report a failure,
    // or the host would record it once more.
    ExitProgram(EXIT_OK);
}

}  // namespace

void SetRecorderLockWait(int milliseconds) {
    lockWaitMilliseconds = milliseconds;
}

void RunRecorder(int argc, char** argv) {
    // Too large for the stack (a read buffer per file, every host file).
    // Not zeroed first: every member that is read before it is written has
    // its start value, and the buffers and file images are written before
    // they are read; zeroing them took a quarter of a quiet run's work.
    std::unique_ptr<RecorderRun> run(new RecorderRun);
    Record(*run, argc, argv);
}
