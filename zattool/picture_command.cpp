/*
 * Holds what the commands that write pictures of a movie share: their options, the choice of the
 * format, the start of the output and of the player, and the search for one turn's picture.
 * Options are checked while they are parsed; ChosenPictureFormat then settles the format, which
 * StartPictureOutput needs for the output. StartMovieRecording starts the player on the movie that
 * was opened, and only after that do PlayToTurnPicture and the turn counts have something to work
 * on. Failures end in a ToolFailure that names the movie, or a ValidationError for a wrong use.
 */
#include "picture_command.h"

#include <charconv>
#include <limits>

#include "pc_machine.h"
#include "tool_error.h"
#include "tool_options.h"

namespace {
// The three numbers of "X,Y,SCALE"; false when the text is not that.
bool ReadView(const std::string& text, long (&numbers)[3]) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (at == end || *at != ',') return false;
            ++at;
        }
        // from_chars takes a minus sign but neither a plus nor leading blanks, and reports a
        // number too large for long: "1, 2,3" and "+1,2,3" both fail here.
        auto [next, problem] = std::from_chars(at, end, numbers[i]);
        if (problem != std::errc() || next == at) return false;
        at = next;
    }
    // Text left over after the third number makes the whole wrong, as in "1,2,3x" or "1,2,3,4".
    return at == end;
}

// A CLI11 check: an empty string accepts the text, any other is the message shown. The ranges are
// those of the 16-bit types that ParseView casts to.
std::string CheckView(const std::string& text) {
    long numbers[3];
    if (!ReadView(text, numbers)) return "--view takes X,Y,SCALE, three whole numbers";
    constexpr long LOW = std::numeric_limits<std::int16_t>::min();
    constexpr long HIGH = std::numeric_limits<std::int16_t>::max();
    if (numbers[0] < LOW || numbers[0] > HIGH || numbers[1] < LOW || numbers[1] > HIGH) {
        return "--view: X and Y lie between -32768 and 32767";
    }
    if (numbers[2] < 1 || numbers[2] > std::numeric_limits<std::uint16_t>::max()) {
        return "--view: SCALE lies between 1 and 65535";
    }
    return "";
}
}  // namespace

// The ending with its dot, in lower case, or "" without one. A dot before the last slash belongs
// to a folder: "out.d/movie" has no ending, "out.d/movie.GIF" has ".gif".
std::string OutputExtension(const std::string& out) {
    const std::size_t dot = out.rfind('.');
    const std::size_t slash = out.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return LowerCase(out.substr(dot));
}

// The parser keeps references into options, so it must live until the command has been parsed and
// run. The help texts and the accepted names are built from formats, which must hold at least one
// entry.
void AddPictureOptions(CLI::App& command, PictureOptions& options, const std::vector<PictureFormat>& formats) {
    command
        .add_option("--view", options.view,
                    "The map view as the player's view state holds it, in quarter map units: the centre X,Y and "
                    "SCALE quarter units per pixel (default 8000,8000,40: map point 2000,2000 at 10 map units "
                    "per pixel, as zatplay starts; each zoom key multiplies SCALE by about 15/16 or 16/15)")
        ->check(CLI::Validator(CheckView, "", "X,Y,SCALE"))
        ->type_name("X,Y,SCALE");
    command
        .add_option("--enlarge", options.enlarge,
                    "Enlarge K times, nearest neighbour, to the 4:3 shape a monitor gives the screen: K x " +
                        std::to_string(PC_SCREEN_WIDTH) + " by K x " + std::to_string(PC_SHOWN_HEIGHT) +
                        " pixels, K from 1 to " + std::to_string(PICTURE_MAX_SCALE) + " (default: the screen's own " +
                        std::to_string(PC_SCREEN_WIDTH) + " x " + std::to_string(PC_SCREEN_HEIGHT) + ")")
        ->check(WholeNumber(1, PICTURE_MAX_SCALE))
        ->type_name("K");
    // Fills the same field as --enlarge and needs a check of its own, since the one above belongs
    // to that option alone.
    AddOldName(command, "--scale", options.enlarge)->check(WholeNumber(1, PICTURE_MAX_SCALE));
    std::vector<std::string> names;
    std::vector<std::string> extensions;
    for (const PictureFormat& format : formats) {
        names.push_back(format.name);
        extensions.push_back(format.extension);
    }
    const std::string formatHelp =
        formats.size() == 1
            ? "Writes a " + names.front() + " also to an OUT that does not end in " + extensions.front()
            : "What to write, " + NamesInWords(names) + ": needed for - and for an OUT that ends in neither " +
                  NamesInWords(extensions, " nor ");
    command.add_option("--format", options.format, formatHelp)
        ->check(OneOfNames(names))
        ->type_name(NamesInWords(names, "|"));
    AddMovieArgument(command, options.movie);
    const std::string outHelp =
        "The file to write, ending in " + NamesInWords(extensions) + " (any case); - writes standard output";
    command.add_option("OUT", options.out, outHelp)->required();
}

// Takes --format first, then OUT's ending, then the sole format there is when writing to standard
// output; two that contradict each other are an error. The result refers into formats, which must
// outlive it.
const PictureFormat& ChosenPictureFormat(const PictureOptions& options, const std::vector<PictureFormat>& formats) {
    const PictureFormat* byName = nullptr;
    const PictureFormat* byExtension = nullptr;
    std::vector<std::string> extensions;
    for (const PictureFormat& format : formats) {
        if (LowerCase(options.format) == format.name) byName = &format;
        // Standard output has no ending to go by.
        if (!IsStandardOutput(options.out) && OutputExtension(options.out) == format.extension) byExtension = &format;
        extensions.push_back(format.extension);
    }
    // Both point into formats, so different addresses mean different formats. A name together with
    // an ending that no format has is no contradiction: the name decides.
    if (byName != nullptr && byExtension != nullptr && byName != byExtension) {
        throw CLI::ValidationError("--format",
                                   std::string(byName->name) + " for an OUT that ends in " + byExtension->extension);
    }
    if (byName != nullptr) return *byName;
    if (byExtension != nullptr) return *byExtension;
    // A file gets no such default: even with one format, an OUT with another ending needs
    // --format.
    if (formats.size() == 1 && IsStandardOutput(options.out)) return formats.front();
    if (IsStandardOutput(options.out)) {
        std::vector<std::string> names;
        for (const PictureFormat& format : formats) names.push_back(format.name);
        throw CLI::ValidationError("OUT", "- (standard output) needs --format " + NamesInWords(names));
    }
    throw CLI::ValidationError("OUT", "'" + options.out + "' must end in " + NamesInWords(extensions) +
                                          ", or --format must say what to write");
}

// Empty or unreadable text gives the ViewChoice as it is constructed. For text that CheckView has
// passed, the casts keep each value.
ViewChoice ParseView(const std::string& text) {
    ViewChoice view;
    long numbers[3];
    if (text.empty() || !ReadView(text, numbers)) return view;
    view.given = true;
    view.x = static_cast<std::int16_t>(numbers[0]);
    view.y = static_cast<std::int16_t>(numbers[1]);
    view.scale = static_cast<std::uint16_t>(numbers[2]);
    return view;
}

// Opens the movie before the output, so that a movie that cannot be opened ends the command before
// OUT is started. The output is also told where the movie lies.
ToolMovie StartPictureOutput(const PictureOptions& options, const PictureFormat& format, ToolOutput& out) {
    InputRules rules;
    rules.absentText = "no such movie";
    ToolMovie movie = OpenToolMovie(options.movie, rules);
    OutputRules outRules;
    outRules.moviePath = movie.hostPath;
    outRules.binaryKind = format.kind;
    StartToolOutput(out, options.out, outRules);
    return movie;
}

void StartMovieRecording(RecordingSession&, const PictureOptions& options, ToolMovie& movie, std::uint16_t motionSteps,
                         unsigned framesPerSecond) {
    RecordingSetup setup;
    setup.moviePath = PlayerMoviePath(movie);
    setup.view = ParseView(options.view);
    setup.motionSteps = motionSteps;
    setup.framesPerSecond = framesPerSecond;
    std::string error;
    if (!StartRecording(setup, error)) throw ToolFailure(movie.name, PlayerStopped(movie, error));
    // Callers can thus count on at least one turn once this returns.
    if (RecordedMovieTurns() == 0) throw ToolFailure(movie.name, "the movie holds no turns");
}

// False with an empty error means that the turn, or the step in it, never came up; steps then
// tells which steps the turn did show. The caller passes steps.first below zero, which marks that
// none has been seen.
bool PlayToTurnPicture(std::uint16_t turn, int step, ScreenPicture& picture, StepsShown& steps, std::string& error) {
    bool found = false;
    if (!SkipToTurn(turn, error)) return false;
    PlayedPass pass;
    while (RecordPass(pass, error)) {
        if (!pass.playing && !pass.final) continue;
        // Passes come in the order of play. For turn 5 those of turn 4 are skipped, those of turn
        // 5 looked at, and the first of turn 6 ends the search.
        if (pass.turn > turn) break;
        if (pass.turn < turn) continue;
        // Noted for every pass of the turn, whether or not it is the step asked for, so the range
        // is complete also when that step is missing.
        if (steps.first < 0) steps.first = pass.step;
        steps.last = pass.step;
        // The search goes on after a match and a later one overwrites the picture: with ANY_STEP
        // the turn's last pass is what remains.
        if (step == ANY_STEP || pass.step == step) {
            RecordedPicture(picture);
            steps.mapTurn = pass.mapTurn;
            found = true;
        }
    }
    // An error that comes after the picture was found still makes the call fail.
    return found && error.empty();
}

// A movie read from a stream is played from a copy, whose path would mean nothing to the user:
// each mention of it becomes the movie's name.
std::string PlayerStopped(const ToolMovie& movie, const std::string& report) {
    std::string words = report;
    if (IsStreamCopy(movie.playPath)) {
        // Goes on behind the name just put in, so a name that itself contains the path is not
        // replaced again.
        for (std::size_t at = 0; (at = words.find(movie.playPath, at)) != std::string::npos; at += movie.name.size()) {
            words.replace(at, movie.playPath.size(), movie.name);
        }
    }
    return "the player stops on it: " + words;
}

namespace {
// The movie's whole turns: those the player counted, or where its counter
// stopped, those the movie holds.
std::uint32_t WholeMovieTurns(ToolMovie& movie) {
    const std::uint32_t played = RecordedMovieTurns();
    // Below its limit the player's count is exact, which spares decoding the whole movie again.
    if (played < PLAYER_TURNS_COUNTED) return played;
    TurnsOnlySink sink;
    return DecodeToolMovie(movie, sink).wholeTurns;
}
}  // namespace

// Returns only when the player's count covers all whole turns; otherwise the call throws.
void FailOnTurnsPastPlayer(ToolMovie& movie) {
    if (WholeMovieTurns(movie) > RecordedMovieTurns()) FailOnTurnNotPlayed(movie);
}

// Always throws. The part about the player is added only when the movie holds more turns than were
// played, so a short movie just gets its number of turns.
void FailOnTurnNotPlayed(ToolMovie& movie) {
    const std::uint32_t played = RecordedMovieTurns();
    const std::uint32_t turns = WholeMovieTurns(movie);
    std::string what = "the movie has " + std::to_string(turns) + " turns";
    if (turns > played) what += "; the player plays the first " + std::to_string(played);
    throw ToolFailure(movie.name, what);
}
