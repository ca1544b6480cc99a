// zattool restore-state: rebuilds the recorder's state file <name>.TMP of a
// movie whose state file was lost, from the movie's records: every planet,
// ship and minefield as the movie last recorded it, and the options given.
// zat's next run then goes on recording the movie. The lost state of a ship
// whose owner became 0 held fields that the movie never got; the rebuilt
// one holds what the movie last said, so a later record for that ship names
// every field that differs from what a player of the movie shows.
#include <iostream>

#include "commands.h"
#include "movie_file_names.h"
#include "movie_history.h"
#include "movie_lock.h"
#include "recorder_options.h"
#include "tool_movie.h"
#include "tool_output.h"

namespace {

struct RestoreRequest {
    std::string movie;
    std::string options = "a";
    bool force = false;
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
    static MovieObjects objects;
    objects = MovieObjects{};
    auto sink = MakeHistorySink(objects, [](std::uint32_t, const MovieObjects&) {});
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    if (!decoding.Whole()) {
        throw ToolFailure(
            movie.name,
            DamageReport(decoding) + "; zat cannot go on after damage: write a whole copy with zattool salvage first");
    }
    RecorderOptions options = OptionsFromLetters(request.options);
    static std::uint8_t state[STATE_FILE_SIZE];
    BuildState(options, objects, state);
    WriteToolOutput(out, state, sizeof state);
    FinishToolOutput(out);
    std::cout << stateName << ": rebuilt from the " << decoding.wholeTurns
              << (decoding.wholeTurns == 1 ? " turn of " : " turns of ") << movie.name << ", recording "
              << OptionsInWords(options) << "\n";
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
        ->check([](const std::string& letters) {
            bool all = letters.find_first_of("aA") != std::string::npos;
            if (letters.empty() || letters.find_first_not_of("aApPsSmM") != std::string::npos ||
                (all && letters.find_first_not_of("aA") != std::string::npos)) {
                return "'" + letters + "' is not a, nor any of the letters p, s and m";
            }
            return std::string();
        })
        ->type_name("LETTERS");
    command->add_flag("--force", request->force, "Replaces a state file that is there");
    command->callback([request] { RunRestoreState(*request); });
}
