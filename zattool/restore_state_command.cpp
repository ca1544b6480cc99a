// zattool restore-state: rebuilds the recorder's state file <name>.TMP of a
// movie whose state file was lost, from the movie's records: every planet,
// ship and minefield as the movie last recorded it, and the options given.
// zat's next run then goes on recording the movie. The lost state of a ship
// whose owner became 0 held fields that the movie never got; the rebuilt
// one holds what the movie last said, so a later record for that ship names
// every field that differs from what a player of the movie shows.
//
// The state file is sealed as zat seals it: with the movie's committed
// length (an unfinished run's bytes after it are never made turns) and, with
// --host, the fingerprint of the host files its last turn was recorded from,
// so that zat on those files again finds the turn recorded already.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "commands.h"
#include "committed_turns.h"
#include "dos_file.h"
#include "movie_file_names.h"
#include "movie_history.h"
#include "movie_lock.h"
#include "recorder_options.h"
#include "state_seal.h"
#include "tool_input.h"
#include "tool_movie.h"
#include "tool_options.h"
#include "tool_output.h"

namespace {

struct RestoreRequest {
    std::string movie;
    std::string options = "a";
    bool force = false;
    std::string host;  // the host files of the movie's last turn; empty: not known
};

// The options as zat's /P, /S and /M give them: any of p, s, m records
// planets and the kinds named; a (the default) records everything.
RecorderOptions OptionsFromLetters(const std::string& letters) {
    RecorderOptions options;
    for (char c : letters) {
        switch (c | 0x20) {
            case 'p': options.scope = OPTIONS_SCOPE_PART; break;
            case 's':
                options.scope = OPTIONS_SCOPE_PART;
                options.shipsMark = OPTIONS_SHIPS_MARK;
                break;
            case 'm':
                options.scope = OPTIONS_SCOPE_PART;
                options.minesMark = OPTIONS_MINES_MARK;
                break;
            default: break;  // 'a': the default block
        }
    }
    return options;
}

std::string OptionsInWords(const RecorderOptions& options) {
    std::string words = "planets";
    if (RecordsShips(options)) words += ", ships";
    if (RecordsMinefields(options)) words += ", minefields";
    return words;
}

void BuildState(const RecorderOptions& options, const MovieObjects& objects, std::uint8_t (&state)[STATE_FILE_SIZE]) {
    StoreRecorderOptions(state + STATE_OPTIONS_OFFSET, options);
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        state[STATE_PLANETS_OFFSET + (n - 1) * PLANET_SLOT_SIZE] = objects.planets[n].state;
        StoreShipSlot(state + STATE_SHIPS_OFFSET + (n - 1) * SHIP_SLOT_SIZE, objects.ships[n]);
        StoreMinefieldSlot(state + STATE_MINEFIELDS_OFFSET + (n - 1) * MINEFIELD_SLOT_SIZE, objects.minefields[n]);
    }
}

// The fingerprint that zat takes of the host files in folder when it records
// with these options: the same files, bytes and times, in its order.
std::uint32_t HostFolderFingerprint(const std::string& folder, const RecorderOptions& options) {
    FingerprintedHostFile files[MAX_FINGERPRINTED_HOST_FILES];
    const int count = HostFilesFingerprinted(options, files);
    std::uint32_t fingerprint = HOST_FILES_UNKNOWN;
    for (int i = 0; i < count; ++i) {
        const std::string name = folder + "/" + files[i].name;
        std::string path;
        if (!DosTryHostPath(name, path)) throw ToolFailure(name, std::strerror(errno));
        const int fd = DosOpenRegularHostPath(path, DosAccess::READ_ONLY);
        if (fd == DOS_NOT_REGULAR) throw ToolFailure(name, "not a regular file");
        if (fd < 0) throw ToolFailure(name, std::strerror(errno));
        std::vector<std::uint8_t> bytes(files[i].bytes);
        std::size_t got = 0;
        struct stat status;
        const bool read = fstat(fd, &status) == 0 && ReadFileAt(fd, bytes.data(), bytes.size(), 0, got);
        const int number = errno;
        close(fd);
        if (!read) throw ToolFailure(name, std::strerror(number));
        if (got < bytes.size()) {
            throw ToolFailure(name, "shorter than the " + std::to_string(bytes.size()) + " bytes zat reads of it");
        }
        const std::int64_t written =
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
        fingerprint = HostFilesFingerprint(fingerprint, bytes.data(), bytes.size(), written);
    }
    return fingerprint;
}

// The bytes from..to of the movie.
std::vector<std::uint8_t> MovieBytes(ToolMovie& movie, std::uint32_t from, std::uint32_t to) {
    std::vector<std::uint8_t> bytes(to - from);
    std::size_t got = 0;
    if (!ReadFileAt(fileno(movie.file.get()), bytes.data(), bytes.size(), from, got)) {
        throw ToolFailure(movie.name, std::strerror(errno));
    }
    if (got < bytes.size()) throw ToolFailure(movie.name, "shorter than when it was read; a movie only grows");
    return bytes;
}

void RunRestoreState(const RestoreRequest& request) {
    // zat's lock, held from before the movie is read until the state file
    // is in place: a zat run on the movie goes before or after, never
    // between, and what this puts in place never replaces what it wrote.
    // The movie is opened first, so that a lock file is never made for
    // none; its prologue, read then, is never changed by a run.
    InputRules input;
    input.kinds = InputKinds::FILE_ONLY;
    input.command = "restore-state";
    ToolMovie movie = OpenToolMovie(request.movie, input);
    MovieLock lock;
    LockMovie(lock, request.movie, movie.hostPath);
    // What counts is told under the lock: no run of zat is appending now.
    CountCommittedBytes(movie);
    // <name>.TMP beside the movie as found; an existing state file of that
    // name in any case is the one.
    const std::string stateName = StateFileName(RecorderMovieName(movie.hostPath));
    // Without --force a state file is never replaced, also not one that
    // appears while this one is built: the name must be free when it is put in place.
    OutputRules rules;
    rules.placing = request.force ? OutputPlacing::REPLACE : OutputPlacing::NEVER_REPLACE;
    rules.moviePath = movie.hostPath;
    rules.whenTaken = "is there already; restore-state replaces a state file only with --force";
    ToolOutput out;
    StartToolOutput(out, stateName, rules);
    const auto objectsHeld = std::make_unique<MovieObjects>();  // kept off the stack, and each call's own
    MovieObjects& objects = *objectsHeld;
    // Where the last two whole turns end: the last turn lies between.
    MovieDecoder decoder;
    std::uint32_t ends[2] = {MOVIE_PROLOGUE_SIZE, MOVIE_PROLOGUE_SIZE};
    auto sink = MakeHistorySink(objects, [&](std::uint32_t, const MovieObjects&) {
        ends[0] = ends[1];
        ends[1] = decoder.turnStart;
    });
    ToolDecoding decoding = DecodeToolMovie(movie, decoder, sink);
    if (!decoding.Whole()) {
        throw ToolFailure(
            movie.name,
            DamageReport(decoding) + "; zat cannot go on after damage: write a whole copy with zattool salvage first");
    }
    RecorderOptions options = OptionsFromLetters(request.options);
    std::uint8_t state[STATE_FILE_SIZE];
    BuildState(options, objects, state);
    const std::vector<std::uint8_t> lastTurn = MovieBytes(movie, ends[0], ends[1]);
    const std::uint32_t hostFiles =
        request.host.empty() ? HOST_FILES_UNKNOWN : HostFolderFingerprint(request.host, options);
    std::uint8_t sealBytes[SEAL_SIZE];
    StoreStateSeal(sealBytes, SealAfterTurn(ends[1], lastTurn.data(), lastTurn.size(), hostFiles), state, sizeof state);
    WriteToolOutput(out, state, sizeof state);
    WriteToolOutput(out, sealBytes, sizeof sealBytes);
    FinishToolOutput(out);
    std::cout << stateName << ": rebuilt from the " << decoding.wholeTurns
              << (decoding.wholeTurns == 1 ? " turn of " : " turns of ") << movie.name << ", recording "
              << OptionsInWords(options);
    const std::string unfinished = UnfinishedBytesReport(movie, decoding.wholeTurns);
    if (!unfinished.empty()) std::cout << " (left out: " << unfinished << ")";
    if (request.host.empty()) {
        std::cout << "; zat's next run cannot tell whether its host files are those of the last turn and "
                     "records them as a new turn (--host names them)\n";
    } else {
        std::cout << "; the host files in " << request.host << " are those of the last turn\n";
    }
}

}  // namespace

void AddRestoreStateCommand(CLI::App& app) {
    auto request = std::make_shared<RestoreRequest>();
    CLI::App* command = app.add_subcommand(
        "restore-state",
        "Rebuilds the recorder's state file <name>.TMP beside the movie from its records, so that zat can go on "
        "recording a movie whose state file was lost");
    AddMovieArgument(*command, request->movie);
    command
        ->add_option("--options", request->options,
                     "What zat records from now on, as its /P, /S, /M: letters p (planets), s (ships too), "
                     "m (minefields too), or a (everything, the default)")
        ->check(CheckNamed(
            [](const std::string& letters) {
                bool all = letters.find_first_of("aA") != std::string::npos;
                if (letters.empty() || letters.find_first_not_of("aApPsSmM") != std::string::npos ||
                    (all && letters.find_first_not_of("aA") != std::string::npos)) {
                    return "'" + letters + "' is not a, nor any of the letters p, s and m";
                }
                return std::string();
            },
            {"a", "p", "s", "m", "ps", "pm", "sm", "psm"}))
        ->type_name("LETTERS");
    command->add_flag("--force", request->force, "Replaces a state file that is there");
    command
        ->add_option("--host", request->host,
                     "The folder of the host files that the movie's last turn was recorded from: zat on them "
                     "again then records nothing, and the next turn's files record that turn once")
        ->type_name("DIR");
    command->callback([request] { RunRestoreState(*request); });
}
