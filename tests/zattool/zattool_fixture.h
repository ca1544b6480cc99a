// The fixture of zattool's picture tests (zattool itself run as tool_run
// runs it): the pictures it writes read back, and the pictures the player
// itself shows, pass by pass, when it plays the same movie forward on the
// headless backend.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "player_fixture.h"
#include "player_recording.h"
#include "tool_run.h"

// One pass of the player's main loop while it plays forward: the turn and
// step it drew, and the screen and palette (8-bit colours) it showed after.
struct PlayerPass {
    std::uint16_t turn = 0;
    std::uint16_t step = 0;
    bool shown = false;  // a pass of play, or the picture that stays at the end
    std::vector<std::uint8_t> indices;
    std::vector<std::uint8_t> colours;  // 256 entries
};

// A picture as true colour, 8-bit red, green, blue per pixel.
using RgbPicture = std::vector<std::uint8_t>;

class ZattoolTest : public PlayerTest {
protected:
    // zatplay started on the movie with the revision screen left and play
    // started, then every pass until play stops at the end and the screen
    // stays, on a display of framesPerSecond frames.
    std::vector<PlayerPass> PlayForward(const std::string& movie, unsigned framesPerSecond = 70,
                                        const ViewChoice& view = {}, std::uint16_t steps = 42);

    // The last shown pass of the turn (at the step, unless step is -1).
    static const PlayerPass* LastPassOf(const std::vector<PlayerPass>& passes, int turn, int step = -1);

    // The pass's screen as true colour, enlarged as zattool's --scale K
    // enlarges it (0: as it is).
    static RgbPicture PassPicture(const PlayerPass& pass, int scale = 0);
};

// Every frame of an animated GIF, each as the whole picture shown, and its
// delay in hundredths of a second (ImageMagick reads it).
bool ReadGifFrames(const std::string& path, int width, int height, std::vector<RgbPicture>& frames,
                   std::vector<int>& delays);
// Every frame of an animated WebP as the whole picture shown and the
// moment in milliseconds it ends (libwebpdemux reads it).
bool ReadWebpFrames(const std::string& path, int& width, int& height, std::vector<RgbPicture>& frames,
                    std::vector<int>& endsMs);
