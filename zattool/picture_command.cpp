#include "picture_command.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "short_string.h"
#include "tool_error.h"
#include "tool_movie.h"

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
        auto [next, problem] = std::from_chars(at, end, numbers[i]);
        if (problem != std::errc() || next == at) return false;
        at = next;
    }
    return at == end;
}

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

std::string OutputExtension(const std::string& out) {
    const std::size_t dot = out.rfind('.');
    const std::size_t slash = out.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = out.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

void AddPictureOptions(CLI::App& command, PictureOptions& options, const std::vector<std::string>& extensions) {
    command
        .add_option("--view", options.view,
                    "The map view as the player's view state holds it, in quarter map units: the centre X,Y and "
                    "SCALE quarter units per pixel (default 8000,8000,40: map point 2000,2000 at 10 map units "
                    "per pixel, as zatplay starts; each zoom key multiplies SCALE by about 15/16 or 16/15)")
        ->check(CLI::Validator(CheckView, "X,Y,SCALE"));
    command
        .add_option("--scale", options.scale,
                    "Enlarge K times, nearest neighbour, to the 4:3 shape a monitor gives the screen: K x 320 by "
                    "K x 240 pixels (default: the screen's own 320 x 200)")
        ->check(CLI::Range(1, PICTURE_MAX_SCALE));
    command.add_option("MOVIE", options.movie, "The movie file, such as game1.ZAT (found in any case)")->required();
    std::string names;
    for (const std::string& e : extensions) names += (names.empty() ? "" : " or ") + e;
    command.add_option("OUT", options.out, "The picture file to write (" + names + ")")
        ->required()
        ->check(CLI::Validator(
            [extensions, names](const std::string& out) -> std::string {
                const std::string extension = OutputExtension(out);
                if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) return "";
                return "OUT must end in " + names;
            },
            "OUT"));
}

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

std::string StartPictureOutput(const PictureOptions& options, ToolOutput& out) {
    std::string moviePath = FindMovie(options.movie);
    StartToolOutput(out, options.out, {OutputPlacing::REPLACE, moviePath});
    return moviePath;
}

void StartMovieRecording(const PictureOptions& options, const std::string& moviePath, std::uint16_t motionSteps,
                         unsigned framesPerSecond) {
    RecordingSetup setup;
    setup.moviePath = moviePath;
    setup.view = ParseView(options.view);
    setup.motionSteps = motionSteps;
    setup.framesPerSecond = framesPerSecond;
    std::string error;
    if (!StartRecording(setup, error)) {
        StopRecording();
        throw ToolFailure(options.movie, "the player stops on it: " + error);
    }
    if (RecordedMovieTurns() == 0) {
        StopRecording();
        throw ToolFailure(options.movie, "the movie holds no turns");
    }
}

void FailOnTurnNotPlayed(const PictureOptions& options) {
    const std::uint32_t played = RecordedMovieTurns();
    StopRecording();
    std::uint32_t turns = played;
    if (played >= PLAYER_TURNS_COUNTED) {
        ToolMovie movie = OpenToolMovie(options.movie);
        TurnsOnlySink sink;
        turns = DecodeToolMovie(movie, sink).wholeTurns;
    }
    std::string what = "the movie has " + std::to_string(turns) + " turns";
    if (turns > played) what += "; the player plays the first " + std::to_string(played);
    throw ToolFailure(options.movie, what);
}
