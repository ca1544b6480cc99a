// zattool info: what a movie is: its revision, size, turns and largest
// turn, the eleven race names, and how many planets, ships and minefields
// its records ever name.
#include <bitset>
#include <iostream>

#include "commands.h"
#include "tool_movie.h"

namespace {

// Notes every object number a record names, and each turn's size.
struct InfoSink {
    const MovieDecoder* decoder = nullptr;
    std::bitset<OBJECT_COUNT + 1> planets, ships, minefields;
    std::uint32_t turnEnd = MOVIE_PROLOGUE_SIZE;
    std::uint32_t largestTurn = 0;
    std::uint32_t largestBytes = 0;

    void Planet(unsigned number, std::uint8_t) { planets.set(number); }
    void Ship(unsigned number, unsigned, const ShipSlot&) { ships.set(number); }
    void Minefield(unsigned number, const MinefieldSlot&) { minefields.set(number); }
    void MinefieldResize(unsigned number, std::uint16_t) { minefields.set(number); }
    bool EndOfTurn() {
        std::uint32_t bytes = decoder->turnStart - turnEnd;
        turnEnd = decoder->turnStart;
        if (bytes > largestBytes) {
            largestBytes = bytes;
            largestTurn = decoder->turns;
        }
        return true;
    }
};

void RunInfo(const std::string& movieName) {
    ToolMovie movie = OpenToolMovie(movieName);
    MovieDecoder decoder;
    InfoSink sink;
    sink.decoder = &decoder;
    ToolDecoding decoding = DecodeToolMovie(movie, decoder, sink);

    std::cout << "Movie:      " << movie.name << "\n"
              << "Revision:   " << MovieRevision(movie) << "\n"
              << "Size:       " << movie.size << " bytes\n"
              << "Turns:      " << decoding.wholeTurns << "\n";
    if (sink.largestBytes > 0) {
        std::cout << "Largest:    turn " << sink.largestTurn << ", " << sink.largestBytes << " bytes\n";
    }
    std::cout << "Races:\n";
    for (int race = 1; race <= RACE_COUNT; ++race) {
        std::cout << (race < 10 ? "   " : "  ") << race << " " << MovieRaceLabel(movie, race) << "\n";
    }
    std::cout << "Named:      " << sink.planets.count() << " planets, " << sink.ships.count() << " ships, "
              << sink.minefields.count() << " minefields\n";
    if (!decoding.Whole()) std::cout << "Damage:     " << DamageReport(decoding) << "\n";
    FailWhenDamaged(movie, decoding);
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    auto movie = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "info",
        "Shows the movie's revision, size, number of turns, largest turn, the eleven race names, and how many "
        "planets, ships and minefields its records ever name");
    AddMovieArgument(*command, *movie);
    command->callback([movie] { RunInfo(*movie); });
}
