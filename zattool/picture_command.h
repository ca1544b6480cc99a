// What the picture commands (frame, export) share: the movie and output
// arguments, --view and --scale, zatplay started on the movie, and the
// output written under a temporary name and put in place only when whole.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "player_recording.h"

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

// Starts zatplay on the movie; a ToolFailure when it is not there or the
// player stops on it, or when it holds no turns.
void StartMovieRecording(const PictureOptions& options, std::uint16_t motionSteps, unsigned framesPerSecond);

// The name the output is written under until it is whole, and the two ends:
// put in place, or removed.
std::string PartialOutputPath(const std::string& out);
void CompleteOutput(const std::string& out);
void DiscardOutput(const std::string& out);
