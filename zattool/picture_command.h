// What the picture commands (frame, export) share: the movie and output
// arguments, --view and --scale, the output started, and zatplay started
// on the movie.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "player_recording.h"
#include "tool_output.h"

struct PictureOptions {
    std::string movie;
    std::string out;
    std::string view;  // "X,Y,SCALE", empty when not given
    int scale = 0;     // 0: the screen's own 320 x 200
};

// --view, --scale, then MOVIE and OUT; OUT must end in one of the
// extensions (without regard to case), such as ".png".
void AddPictureOptions(CLI::App& command, PictureOptions& options, const std::vector<std::string>& extensions);

// "X,Y,SCALE" as given (already checked by the option's validator).
ViewChoice ParseView(const std::string& text);

// OUT's extension in lower case, with its dot.
std::string OutputExtension(const std::string& out);

// Finds the movie and starts OUT: the order of both commands, so that an
// OUT that cannot be written fails before the movie is played. Returns the
// movie's host path.
std::string StartPictureOutput(const PictureOptions& options, ToolOutput& out);

// Starts zatplay on the movie found at moviePath; a ToolFailure when the
// player stops on it, or when it holds no turns.
void StartMovieRecording(const PictureOptions& options, const std::string& moviePath, std::uint16_t motionSteps,
                         unsigned framesPerSecond);

// Ends the command that asked for a turn past the last the player counted,
// with the movie's turn count; for a movie longer than the player's count
// reaches, counted by zattool itself, and how far the player plays.
[[noreturn]] void FailOnTurnNotPlayed(const PictureOptions& options);
