/*
 * Fills a new movie's prologue in the caller's buffer from three sources: the fixed header, the
 * planets' coordinates and the race names. It announces each part on the console as it goes, then
 * lists the state file's parts as well, though it neither builds nor writes those.
 */
#include "create_movie.h"

#include <cstring>

#include "console.h"
#include "host_files.h"
#include "movie_format.h"

// Race.nm's bytes, as the run reads them, fill the movie's race names.
static_assert(HOST_RACE_SIZE == RACE_NAME_ARRAY_SIZE);

void CreateMovie(const std::string& movieName, const std::uint8_t* xyplan, const std::uint8_t* raceNames,
                 std::uint8_t* prologue) {
    ConsoleWriteLine("Creating ZAT Movie control files");
    ConsoleWrite("Creating ");
    ConsoleWrite(movieName);
    ConsoleWriteLine(".ZAT:");
    std::memcpy(prologue, MOVIE_HEADER, MOVIE_HEADER_SIZE);
    ConsoleWriteLine("1: Revision Header  = 10   Bytes");
    std::uint8_t* coordinates = prologue + MAP_COORDINATES_OFFSET;
    for (int n = 0; n < OBJECT_COUNT; ++n) {
        // The host's records are wider than the movie's entries: 3000 bytes for 500 planets is 6
        // each, of which 4 are kept, making the 2000 bytes reported below.
        std::memcpy(coordinates + n * MAP_COORDINATES_ENTRY_SIZE, xyplan + n * HOST_XYPLAN_RECORD + HOST_XYPLAN_X,
                    MAP_COORDINATES_ENTRY_SIZE);
    }
    ConsoleWriteLine("2: Map co-ordinates = 2000 Bytes");
    std::memcpy(prologue + RACE_NAME_ARRAY_OFFSET, raceNames, RACE_NAME_ARRAY_SIZE);
    ConsoleWriteLine("3: Race Name Array  = 682  Bytes");
    ConsoleWriteLine("Done.");

    ConsoleWrite("Creating ");
    ConsoleWrite(movieName);
    ConsoleWriteLine(".TMP:");
    ConsoleWriteLine("1: Options Block    = 10   Bytes");
    ConsoleWrite("2: Planet Array     = ");
    ConsoleWriteNumber(OBJECT_COUNT);
    ConsoleWriteLine("  Bytes");
    // The sizes in these lines are fixed text, 500 slots of 9 bytes here and of 7 in the next, so
    // a changed slot layout must be changed here too.
    ConsoleWriteLine("3: Ship       Array = 4500 Bytes");
    ConsoleWriteLine("4: Mine       Array = 3500 Bytes");
    ConsoleWriteLine("Done creating movie files.  Storing the starting state:");
}
