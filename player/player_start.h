// zatplay's start-up: the command line, the start dialog while the movie
// cannot be opened, the movie's prologue, the toolkit, the revision screen,
// the turn count and the first turn; and the shutdown after the main loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls.h"
#include "movie_format.h"
#include "movie_name.h"  // the arguments set it
#include "pc_scan_codes.h"
#include "program_help.h"
#include "short_string.h"

// What zatplay --help and --version print.
extern const ProgramHelp ZATPLAY_HELP;

// The start of the run: the program's arguments (kept, not copied) and
// what the start-up takes from them and from the movie's prologue.
struct PlayerStartState {
    int argumentCount = 0;
    const char* const* argumentList = nullptr;
    ShortString movieRevision;  // the movie's 10 header bytes, zero bytes included
    std::uint8_t raceNames[RACE_NAME_ARRAY_SIZE] = {};
    bool backBufferChoice = true;  // off with option /F
    ShortString revisionPromptText = "Hit <CR>";
    Control revisionPrompt = {
        // the revision screen's one control
        .data = &revisionPromptText,
        .hotkey = KEY_ENTER,
        .extent = 15,
        .x = 110,
        .y = 150,
        .flags = CF_SINK | CF_HOTKEY | CF_CLICK | CF_LEFT,
        .kind = CK_LABEL,
    };
};

// The program's arguments, without the program's name; kept, not copied.
void SetPlayerArguments(int count, const char* const* arguments);

// The movie name that the arguments give (the last name, whole), or the
// default name.
std::string_view MovieNameFromArguments(int count, const char* const* arguments);

// The small font, and the look of all the player's controls.
void UsePlayerLook();

bool FileExists(const std::string& name);
// The movie's whole turns, known before its bytes (the page around the
// player in a browser reads them from the game's description while the
// movie still arrives): start-up then takes the turn slider's range from
// them instead of reading the movie to its end first. For the next start
// only; 0, the default: the player counts them itself.
void SetKnownTurnCount(std::uint16_t turns);
void StartPlayer();
void StopPlayer();
