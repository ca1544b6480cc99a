// zatplay's own code playing a movie forward on the headless backend, one
// pass of its main loop at a time, so that zattool can keep the pictures
// that play puts on the screen. Nothing here draws: the player does.
//
// The run is zatplay's: start-up with the revision screen dismissed, the
// steps slider set, the view set, play started with the pause toggle, and
// then the main loop, each pass one motion step (or the next turn). Each
// pass is one frame of a display that shows `framesPerSecond` frames
// (PLAYER_FRAMES_PER_SECOND, the player's own, or fewer): the player's clock
// moves on by a frame per pass, so the palette blink keeps its pace of every
// third clock tick. When the stepper stops play at the movie's end, one more
// pass shows the screen as it stays then (the pause toggle on, the step
// button let go).
#pragma once

#include <cstdint>
#include <string>

#include "hosted_play.h"
#include "screen_picture.h"
#include "turn_stepper.h"

// The map view as the player's view state holds it: the centre and the
// scale in quarter map units (ViewX, ViewY, ViewScale).
struct ViewChoice {
    bool given = false;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t scale = 0;
};

struct RecordingSetup {
    std::string moviePath;  // the host path, at most 255 characters
    ViewChoice view;
    std::uint16_t motionSteps = DEFAULT_MOTION_STEPS;
    unsigned framesPerSecond = PLAYER_FRAMES_PER_SECOND;
};

// What one pass drew: the stepper's turn and motion step, and whether play
// was running (false for the pass that started it). `final` marks the
// picture that stays once play has stopped at the movie's end.
struct PlayedPass {
    std::uint16_t turn = 0;
    std::uint16_t step = 0;
    std::uint16_t mapTurn = 0;  // the number the pass's map shows on its turn counter
    bool playing = false;
    bool final = false;
};

// False, with the player's own report in error, when the player stops on
// the movie (a movie it cannot read, or one gone before its start-up: the
// start dialog that a user would answer is the player's stop here).
bool StartRecording(const RecordingSetup& setup, std::string& error);
// The number of turns the player counted at start-up: those of the movie,
// up to PLAYER_TURNS_COUNTED, where the player's counter stops.
std::uint16_t RecordedMovieTurns();
// Runs the next pass. False when play has ended (no pass was run), or with
// error set when the player stopped.
bool RecordPass(PlayedPass& pass, std::string& error);
// Brings play on to the first pass of the turn without running the passes
// of the turns before it: the stepper reaches the end of the turn before as
// the turn slider reaches a turn, the clock and the palette blink move on by
// the frames those passes take, and play's step that reads the turn is
// taken. The passes from there on are those of play from its first turn,
// picture for picture. Nothing happens for the first two turns, which play
// runs through at once, or when play has gone past the turn. False, with
// error set, when the player stopped.
bool SkipToTurn(std::uint16_t turn, std::string& error);
// The picture the last pass left on the screen.
void RecordedPicture(ScreenPicture& picture);
void StopRecording();

// The headless player of one command, from StartRecording on: stopped when
// the session goes, whatever ends the command (a failure, an exception
// from anywhere), so that nothing of the player is left running.
// StopRecording does nothing for a player that is not running.
struct RecordingSession {
    RecordingSession() = default;
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;
    ~RecordingSession() { StopRecording(); }
};
