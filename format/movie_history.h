// The movie's objects as they stand after each turn: a decoder sink that
// applies every record to the slots of all planets, ships and minefields
// and hands them on at every end of a turn: what zattool's events, stats
// and restore-state and the web page's story follow a movie with.
#pragma once

#include <cstdint>
#include <utility>

#include "movie_objects.h"

// onTurn(turn, objects) after every turn, turn 1 first.
template <typename OnTurn>
struct HistorySink : ObjectsSink {
    OnTurn onTurn;
    std::uint32_t turn = 0;

    bool EndOfTurn() {
        onTurn(++turn, std::as_const(objects));
        return true;
    }
};

template <typename OnTurn>
HistorySink<OnTurn> MakeHistorySink(MovieObjects& objects, OnTurn onTurn) {
    return HistorySink<OnTurn>{{objects}, std::move(onTurn)};
}
