// What the picture commands (frame, export) share: the movie and output
// arguments, --view, --enlarge and --format, the output started, and
// zatplay started on the movie.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "player_recording.h"
#include "tool_movie.h"
#include "tool_output.h"

// A format a picture command writes: its --format name, OUT's extension
// for it, and what it is in words.
struct PictureFormat {
    const char* name;       // "png"
    const char* extension;  // ".png"
    const char* kind;       // "PNG picture"
};

struct PictureOptions {
    std::string movie;
    std::string out;
    std::string view;    // "X,Y,SCALE", empty when not given
    int enlarge = 0;     // 0: the screen's own 320 x 200
    std::string format;  // --format as given, empty when not given
};

// --view, --enlarge (once --scale), --format, then MOVIE and OUT ("-":
// standard output). The format is --format's, or that of OUT's extension
// (without regard to case), or for "-" the command's only one.
void AddPictureOptions(CLI::App& command, PictureOptions& options, const std::vector<PictureFormat>& formats);

// The format OUT is written in; a usage error (CLI::ValidationError) when
// neither --format nor OUT names one, or when they name two.
const PictureFormat& ChosenPictureFormat(const PictureOptions& options, const std::vector<PictureFormat>& formats);

// "X,Y,SCALE" as given (already checked by the option's validator).
ViewChoice ParseView(const std::string& text);

// OUT's extension in lower case, with its dot.
std::string OutputExtension(const std::string& out);

// Opens the movie and starts OUT: the order of both commands, so that an
// OUT that cannot be written fails before the movie is played.
ToolMovie StartPictureOutput(const PictureOptions& options, const PictureFormat& format, ToolOutput& out);

// Starts zatplay on the movie, which stops when the session goes; a
// ToolFailure when the player stops on it, or when it holds no turns.
void StartMovieRecording(RecordingSession& session, const PictureOptions& options, ToolMovie& movie,
                         std::uint16_t motionSteps, unsigned framesPerSecond);

// Plays the movie forward from its first turn, the turns before the one
// asked for skipped as their pictures would be drawn, and keeps the last
// picture that play shows of the turn: at the step asked for, or with
// ANY_STEP the last of all, the ships arrived (for the movie's last turn
// the picture that stays once play has stopped at its end). False when
// play shows no such picture (steps tells the steps it showed of the turn),
// or with error set when the player stopped.
struct StepsShown {
    int first = -1;
    int last = -1;
    std::uint16_t mapTurn = 0;  // the map's turn counter in the picture taken
};
constexpr int ANY_STEP = -1;
bool PlayToTurnPicture(std::uint16_t turn, int step, ScreenPicture& picture, StepsShown& steps, std::string& error);

// "the player stops on it: <report>", the report naming a movie read from a
// stream as it was given ("-"), not by its copy in memory.
std::string PlayerStopped(const ToolMovie& movie, const std::string& report);

// Ends the command that asked for a turn past the last the player counted,
// with the movie's turn count; for a movie longer than the player's count
// reaches, counted by zattool itself, and how far the player plays.
[[noreturn]] void FailOnTurnNotPlayed(ToolMovie& movie);
// Fails as FailOnTurnNotPlayed when the movie has more turns than the
// player plays, so that play to the movie's end does not stop short of it
// without a word.
void FailOnTurnsPastPlayer(ToolMovie& movie);
