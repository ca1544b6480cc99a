// zattool info: what each movie is: its revision, size, turns and largest
// turn, the eleven race names, and how many planets, ships and minefields
// its records ever name; a block of lines per movie, or a JSON object.
#include <bitset>
#include <iostream>

#include "commands.h"
#include "committed_turns.h"
#include "json_lines.h"
#include "movie_list.h"
#include "tool_movie.h"

namespace {

// Notes every object number a record names, and each turn's size.
struct InfoSink {
    // InfoOne sets this before the decoding starts, since EndOfTurn follows it without a test; the
    // sink does not own the decoder.
    const MovieDecoder* decoder = nullptr;
    // Indexed by the object's own number, hence one bit more than OBJECT_COUNT. A bit stays set
    // once any record names its object, so a ship that a hundred records name counts once. set()
    // throws std::out_of_range for a number past OBJECT_COUNT.
    std::bitset<OBJECT_COUNT + 1> planets, ships, minefields;
    // Starts behind the prologue, so that the prologue's bytes are not counted into the first
    // turn.
    std::uint32_t turnEnd = MOVIE_PROLOGUE_SIZE;
    std::uint32_t largestTurn = 0;
    std::uint32_t largestBytes = 0;

    void Planet(unsigned number, std::uint8_t) { planets.set(number); }
    void Ship(unsigned number, unsigned, const ShipSlot&) { ships.set(number); }
    void Minefield(unsigned number, const MinefieldSlot&) { minefields.set(number); }
    void MinefieldResize(unsigned number, std::uint16_t) { minefields.set(number); }
    // Takes decoder->turnStart for the byte where the turn just read ends; its size is the
    // distance from the end before it. Ends at 1000 and then 1300 make a turn of 300 bytes.
    bool EndOfTurn() {
        std::uint32_t bytes = decoder->turnStart - turnEnd;
        turnEnd = decoder->turnStart;
        // Strictly larger, so of several turns of the same size the first is the one reported.
        if (bytes > largestBytes) {
            largestBytes = bytes;
            largestTurn = decoder->turns;
        }
        return true;
    }
};

struct InfoRequest {
    std::vector<std::string> movies;
    bool json = false;
};

// The lines for unfinished bytes, the largest turn and damage appear only where there is something
// to tell; the others are there for every movie.
void PrintInfo(const ToolMovie& movie, const InfoSink& sink, const ToolDecoding& decoding) {
    std::cout << "Movie:      " << movie.name << "\n"
              << "Revision:   " << MovieRevision(movie) << "\n"
              << "Size:       " << movie.size << " bytes\n"
              << "Turns:      " << decoding.wholeTurns << "\n";
    if (movie.unfinishedBytes > 0) {
        std::cout << "Unfinished: " << UnfinishedBytesReport(movie, decoding.wholeTurns) << ", left out\n";
    }
    // Zero means that no turn of any length was finished, so there is no turn number to show.
    if (sink.largestBytes > 0) {
        std::cout << "Largest:    turn " << sink.largestTurn << ", " << sink.largestBytes << " bytes\n";
    }
    std::cout << "Races:\n";
    for (int race = 1; race <= RACE_COUNT; ++race) {
        // The extra space lines up the one-digit numbers with 10 and 11.
        std::cout << (race < 10 ? "   " : "  ") << race << " " << MovieRaceLabel(movie, race) << "\n";
    }
    std::cout << "Named:      " << sink.planets.count() << " planets, " << sink.ships.count() << " ships, "
              << sink.minefields.count() << " minefields\n";
    if (!decoding.Whole()) std::cout << "Damage:     " << DamageReport(decoding) << "\n";
}

// ordered_json keeps fields in the order they are put in, so the order of the statements here is
// the order a reader sees.
void PrintInfoJson(const ToolMovie& movie, const InfoSink& sink, const ToolDecoding& decoding) {
    nlohmann::ordered_json races = nlohmann::ordered_json::array();
    for (int race = 1; race <= RACE_COUNT; ++race) races.push_back(MovieRaceLabel(movie, race));
    nlohmann::ordered_json line = {{"movie", movie.name},
                                   {"revision", MovieRevision(movie)},
                                   {"size", movie.size},
                                   {"turns", decoding.wholeTurns}};
    // Left out when there are none, unlike largest_turn and damage, which are then there as null.
    if (movie.unfinishedBytes > 0) line["unfinished_bytes"] = movie.unfinishedBytes;
    if (sink.largestBytes > 0) {
        line["largest_turn"] = {{"turn", sink.largestTurn}, {"bytes", sink.largestBytes}};
    } else {
        line["largest_turn"] = nullptr;
    }
    line["races"] = races;
    line["named"] = {
        {"planets", sink.planets.count()}, {"ships", sink.ships.count()}, {"minefields", sink.minefields.count()}};
    // The null is wrapped so that both arms of the conditional have the same type.
    line["damage"] = decoding.Whole() ? nlohmann::ordered_json(nullptr) : DamageJson(decoding);
    std::cout << JsonLine(line);
}

// False for a damaged movie, which in JSON its object tells of; in words
// the message on standard error does, after the block.
bool InfoOne(const std::string& name, bool json, bool& blockShown) {
    ToolMovie movie = OpenToolMovie(name);
    MovieDecoder decoder;
    InfoSink sink;
    // Must come before DecodeToolMovie, which calls the sink's EndOfTurn.
    sink.decoder = &decoder;
    ToolDecoding decoding = DecodeToolMovie(movie, decoder, sink);
    if (json) {
        PrintInfoJson(movie, sink, decoding);
        return decoding.Whole();
    }
    if (blockShown) std::cout << "\n";  // a blank line between movies
    // Set before FailWhenDamaged can throw, so that the block of a damaged movie is also set apart
    // from the next one.
    blockShown = true;
    PrintInfo(movie, sink, decoding);
    FailWhenDamaged(movie, decoding);
    return true;
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
    // Shared with the callback, because the parser fills the request and runs the callback after
    // this function has returned.
    auto request = std::make_shared<InfoRequest>();
    CLI::App* command = app.add_subcommand(
        "info",
        "Shows each movie's revision, size, number of turns, largest turn, the eleven race names, and how many "
        "planets, ships and minefields its records ever name");
    AddMoviesArgument(*command, request->movies);
    command->add_flag("--json", request->json, "JSON Lines: one object per movie");
    command->callback([request] {
        // One flag for the whole list. ForEachMovie calls the lambda only before it returns, so
        // the references it captures stay valid.
        bool blockShown = false;
        ForEachMovie(request->movies, request->json,
                     [&](const std::string& name) { return InfoOne(name, request->json, blockShown); });
    });
}
