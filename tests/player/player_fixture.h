// The fixture of the player's tests: a scratch folder, the scripted headless
// backend, and a run of the player of its own, fresh as at program start.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "heap.h"
#include "movie_writer.h"
#include "player_state.h"
#include "test_support.h"

constexpr char TEST_MOVIE[] = "test.zat";

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the movie, opens it at its first turn as start-up leaves it, and
    // starts the toolkit with the player's look and panel (back buffer on,
    // pointer hidden), without the revision screen.
    void OpenMovie(const MovieWriter& movie);

    // The pixel of the visible screen, and of the drawing surface.
    static std::uint8_t ScreenPixel(int x, int y);
    static std::uint8_t DrawnPixel(int x, int y);

    // The whole program as main runs it, without the window and the exit:
    // start-up on the arguments, the main loop, shutdown.
    RunResult RunProgram(std::initializer_list<std::string> arguments);

    // The player and the toolkit as at program start again, on a new heap.
    void StartFreshPlayer();

    ScratchFolder scratch;

private:
    std::vector<std::string> arguments_;
    std::vector<const char*> argumentPointers_;
    std::optional<PlayerRun> player_;
};
