// zattool dump: every turn's records, in words (a line per turn with its
// size, then a line per record), or with --json as JSON Lines: one object
// per record with the turn, the kind, the object number and the fields the
// record carries.
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "commands.h"
#include "json_lines.h"
#include "ship_fields.h"
#include "tool_movie.h"
#include "turn_selection.h"

namespace {

struct DumpRequest {
    std::string movie;
    bool json = false;
    TurnSelection turns;
};

// Ship record fields as named in words and in JSON, by ShipFieldName (the
// owner/engines byte is shown as its two halves).
constexpr const char* SHIP_FIELD_NAMES[SHIP_FIELD_COUNT] = {"hull", "owner", "beams", "tubes", "damage", "x", "y"};

// Gathers each record as text in lines as the decoder calls the record methods. Nothing reaches
// std::cout before EndOfTurn, so the records of a turn for which that call never comes are not
// printed.
struct DumpSink {
    const MovieDecoder* decoder = nullptr;
    bool json = false;
    TurnSelection turns;
    // Where the turn before ended in the movie. It starts at the prologue's size so that the
    // prologue is not counted into the first turn.
    std::uint32_t turnEnd = MOVIE_PROLOGUE_SIZE;
    std::string lines;  // the records of the turn being read
    int records = 0;

    void Line(const std::string& words) {
        lines += "  " + words + "\n";
        ++records;
    }
    void Json(nlohmann::ordered_json record) {
        lines += JsonLine(std::move(record));
        ++records;
    }
    // Records arrive while their own turn is not yet counted, hence the + 1: with 4 turns complete
    // a record says turn 5, and EndOfTurn then finds 5 in decoder->turns. The ordered JSON type
    // keeps turn, kind and number ahead of the fields the callers add.
    nlohmann::ordered_json Record(const char* kind, unsigned number) const {
        return {{"turn", decoder->turns + 1}, {"kind", kind}, {"number", number}};
    }

    void Planet(unsigned number, std::uint8_t state) {
        // One byte holds both facts: the owner in the bits of OWNER_NIBBLE and the starbase as a
        // flag.
        unsigned owner = state & OWNER_NIBBLE;
        bool starbase = (state & PLANET_STARBASE) != 0;
        if (json) {
            auto r = Record("planet", number);
            r["owner"] = owner;
            r["starbase"] = starbase;
            Json(r);
        } else {
            Line("planet " + std::to_string(number) + ": owner " + std::to_string(owner) +
                 (starbase ? ", starbase" : ""));
        }
    }
    // Builds the JSON object and the words in one pass over SHIP_FIELDS, so both forms show the
    // same fields in the same order, and prints one of them at the end. Fields whose bit is
    // missing from mask are left out rather than shown as zero: a record with only x set to 1200
    // reads "ship 7: x 1200".
    void Ship(unsigned number, unsigned mask, const ShipSlot& f) {
        auto r = Record("ship", number);
        std::string words = "ship " + std::to_string(number) + ":";
        // A space after the colon for the first field shown, a comma before those that follow,
        // whichever field comes first.
        const char* separator = " ";
        for (const ShipField& field : SHIP_FIELDS) {
            if (!(mask & field.bit)) continue;
            if (field.name == ShipFieldName::OWNER_ENGINES) {
                unsigned owner = ShipOwner(f);
                unsigned engine = ShipEngine(f);
                r["owner"] = owner;
                r["engine"] = engine;
                words +=
                    separator + std::string("owner ") + std::to_string(owner) + ", engine " + std::to_string(engine);
            } else {
                // The name table is indexed by the ShipFieldName value, so its order has to follow
                // that enum. The combined owner and engine byte never gets here.
                const char* name = SHIP_FIELD_NAMES[static_cast<std::size_t>(field.name)];
                unsigned value = ShipFieldValue(f, field.name);
                r[name] = value;
                words += separator + std::string(name) + " " + std::to_string(value);
            }
            separator = ", ";
        }
        if (json) {
            Json(r);
        } else {
            Line(words);
        }
    }
    void Minefield(unsigned number, const MinefieldSlot& m) {
        unsigned owner = MinefieldOwner(m);
        bool web = (m.ownerWeb & MINEFIELD_WEB) != 0;
        if (json) {
            auto r = Record("minefield", number);
            r["x"] = m.x;
            r["y"] = m.y;
            r["radius"] = m.radius;
            r["owner"] = owner;
            r["web"] = web;
            // Named field_kind because "kind" already says which record this is; assigning to that
            // key would overwrite it.
            r["field_kind"] = MinefieldKind(m);
            Json(r);
        } else {
            Line("minefield " + std::to_string(number) + ": x " + std::to_string(m.x) + ", y " + std::to_string(m.y) +
                 ", radius " + std::to_string(m.radius) + ", owner " + std::to_string(owner) + (web ? ", web" : ""));
        }
    }
    // A resize carries the new radius alone, so it gets a kind of its own and readers need not
    // expect a position or owner.
    void MinefieldResize(unsigned number, std::uint16_t radius) {
        if (json) {
            auto r = Record("minefield_resize", number);
            r["radius"] = radius;
            Json(r);
        } else {
            Line("minefield " + std::to_string(number) + " resized: radius " + std::to_string(radius));
        }
    }
    bool EndOfTurn() {
        // The turn's size is the distance between two turn boundaries: with turnEnd at 500 and
        // turnStart now at 620 it is 120 bytes.
        std::uint32_t bytes = decoder->turnStart - turnEnd;
        if (turns.Has(decoder->turns)) {
            if (!json) {
                std::cout << "turn " << decoder->turns << ": " << bytes << (bytes == 1 ? " byte, " : " bytes, ")
                          << records << (records == 1 ? " record\n" : " records\n");
            }
            std::cout << lines;
        }
        // Done for turns that were not selected too. Otherwise their records, count and bytes
        // would be added to the next turn printed.
        lines.clear();
        records = 0;
        turnEnd = decoder->turnStart;
        return true;
    }
};

// The selection is checked before the movie is opened. The two checks after decoding come when the
// selected turns are already printed, so a missing turn or a damaged movie is reported after that
// output, not instead of it.
void RunDump(const DumpRequest& request) {
    CheckTurnSelection(request.turns);
    ToolMovie movie = OpenToolMovie(request.movie);
    MovieDecoder decoder;
    DumpSink sink;
    // Has to be the decoder that is passed to DecodeToolMovie below, since the sink reads turn
    // numbers and sizes from it during the calls.
    sink.decoder = &decoder;
    sink.json = request.json;
    sink.turns = request.turns;
    ToolDecoding decoding = DecodeToolMovie(movie, decoder, sink);
    FailWhenTurnMissing(movie, decoding, request.turns);
    FailWhenDamaged(movie, decoding);
}

}  // namespace

void AddDumpCommand(CLI::App& app) {
    // Shared because the options are bound to its fields here but filled and read after this
    // function has returned; the callback's copy keeps it alive.
    auto request = std::make_shared<DumpRequest>();
    CLI::App* command = app.add_subcommand("dump", "Prints every turn's records, in words or as JSON Lines");
    AddMovieArgument(*command, request->movie);
    AddTurnSelection(*command, request->turns);
    command->add_flag("--json", request->json,
                      "JSON Lines: one object per record with turn, kind (planet, ship, minefield, "
                      "minefield_resize), number and the fields the record carries");
    command->callback([request] { RunDump(*request); });
}
