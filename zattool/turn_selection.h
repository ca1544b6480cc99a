// Which turns a report shows, the same for dump, events and stats: every
// turn, one (--turn N), or a run of them (--from N, --to M, either open).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

#include "tool_movie.h"

// The highest turn number a command takes: a movie's turns are counted in
// 32 bits. Past the turns the movie holds, or those the player plays, a
// turn is the command's failure and not a usage error.
constexpr std::uint32_t MOVIE_TURN_MAX = UINT32_MAX;

struct TurnSelection {
    std::uint32_t turn = 0;  // 0: not given
    std::uint32_t from = 0;  // 0: not given, the first
    std::uint32_t to = 0;    // 0: not given, the last
    bool Has(std::uint32_t t) const {
        if (turn != 0) return t == turn;
        return t >= from && (to == 0 || t <= to);
    }
};

// --turn, --from and --to (turns numbered from 1, the starting state).
void AddTurnSelection(CLI::App& command, TurnSelection& selection);
// A usage error (CLI::ValidationError) when --from comes after --to.
void CheckTurnSelection(const TurnSelection& selection);
// Fails the command when a whole movie lacks a turn that was asked for:
// "has no turn 5 (it has 3)".
void FailWhenTurnMissing(const ToolMovie& movie, const ToolDecoding& decoding, const TurnSelection& selection);
