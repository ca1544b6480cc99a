// zat-moviedump: a short account of what a movie holds, read back the way
// every reader reads it: its turns with their sizes and records, and the
// races' holdings after the last turn.
//
//   zat-moviedump <movie file> [--turns]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "movie_reader.h"

namespace {

// Webs are counted in minefields as well, so webs is a part of that number and not an addition to
// it.
struct RaceHoldings {
    int planets = 0;
    int starbases = 0;
    int ships = 0;
    int minefields = 0;
    int webs = 0;
};

void PrintHoldings(const MovieTables& t) {
    // Owners of ships and minefields are four-bit values, so 16 entries take any of them. Entry 0
    // collects the starbases of planets without an owner and is not printed.
    RaceHoldings races[16];
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        int planetOwner = t.planets[n].state & PLANET_OWNER_MASK;
        if (planetOwner != 0) ++races[planetOwner].planets;
        if (t.planets[n].state & PLANET_STARBASE) ++races[planetOwner].starbases;
        int shipOwner = t.ships[n].ownerEngines & 0x0F;
        if (shipOwner != 0) ++races[shipOwner].ships;
        int fieldOwner = t.minefields[n].ownerWeb & 0x0F;
        if (fieldOwner != 0) {
            ++races[fieldOwner].minefields;
            // The high four bits mark a web: 19h is a web minefield of race 9.
            if (t.minefields[n].ownerWeb & 0xF0) ++races[fieldOwner].webs;
        }
    }
    std::printf("After the last turn:\n");
    std::printf("  race          planets  starbases  ships  minefields (web)\n");
    for (int r = 1; r <= RACE_COUNT; ++r) {
        // The stored label has a fixed width and no terminator; the extra zero byte ends it for
        // printf.
        char label[RACE_LABEL_SIZE + 1] = {};
        std::memcpy(label, t.raceNames + RACE_LABELS_OFFSET + (r - 1) * RACE_LABEL_SIZE, RACE_LABEL_SIZE);
        const RaceHoldings& h = races[r];
        std::printf("  %2d %-12s %7d  %9d  %5d  %10d (%d)\n", r, label, h.planets, h.starbases, h.ships,
                    h.minefields, h.webs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--turns") != 0)) {
        std::fprintf(stderr, "usage: zat-moviedump <movie file> [--turns]\n");
        return 2;
    }
    bool listTurns = argc == 3;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zat-moviedump: cannot open %s\n", argv[1]);
        return 1;
    }
    // Stream buffer iterators take every byte as it is, where formatted reading would skip white
    // space.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static MovieReader reader;
    if (!StartMovieReader(reader, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "zat-moviedump: %s is shorter than a movie's prologue\n", argv[1]);
        return 1;
    }
    // One byte more than the header, left zero, so that the header can be printed as a string.
    char revision[MOVIE_HEADER_SIZE + 1] = {};
    std::memcpy(revision, reader.tables.header, MOVIE_HEADER_SIZE);
    std::printf("Movie %s: revision \"%s\", %zu bytes\n", argv[1], revision, bytes.size());

    std::size_t largest = 0;
    long planetRecords = 0, shipRecords = 0, minefieldRecords = 0;
    MovieReadResult result;
    // The loop ends at the first result other than a turn read; that result is kept to tell damage
    // from an ordinary end. The record counts belong to the turn just read and are summed here.
    while ((result = ReadMovieTurn(reader)) == MOVIE_TURN_READ) {
        largest = std::max(largest, reader.turnBytes);
        planetRecords += reader.planetRecords;
        shipRecords += reader.shipRecords;
        minefieldRecords += reader.minefieldRecords;
        if (listTurns) {
            std::printf("  turn %3d: %5zu bytes, %3d planet, %3d ship, %3d minefield records\n", reader.turns,
                        reader.turnBytes, reader.planetRecords, reader.shipRecords, reader.minefieldRecords);
        }
    }
    std::printf("%d turns (largest %zu bytes): %ld planet, %ld ship, %ld minefield records\n", reader.turns, largest,
                planetRecords, shipRecords, minefieldRecords);
    if (result == MOVIE_DAMAGED) std::printf("The movie is damaged after turn %d.\n", reader.turns);
    // A missing end-of-turn byte is reported but leaves the exit status alone.
    if (reader.turnPending) std::printf("The last turn has no end-of-turn byte.\n");
    PrintHoldings(reader.tables);
    // After damage the totals and holdings are still printed, from the turns read up to there, but
    // the status is 1. Wrong usage gives 2.
    return result == MOVIE_DAMAGED ? 1 : 0;
}
