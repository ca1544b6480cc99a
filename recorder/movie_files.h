// The names of a movie's files: the movie <name>.ZAT, its state file
// <name>.TMP, and the temporary files that new versions are written to
// before they are renamed into place.
#pragma once

#include <string>

#include "recorder_options.h"

inline std::string MovieFileName(const std::string& movieName) {
    return movieName + ".ZAT";
}
inline std::string StateFileName(const std::string& movieName) {
    return movieName + ".TMP";
}
inline std::string MovieTempName(const std::string& movieName) {
    return movieName + ".ZA~";
}
inline std::string StateTempName(const std::string& movieName) {
    return movieName + ".TM~";
}

inline std::string MovieLockName(const std::string& movieName) {
    return movieName + ".LCK";
}

// Builds a new movie's prologue (from the host's XYPLAN.HST and Race.nm
// bytes) in memory and reports the new movie's files on the console. The
// run writes the files, with the starting state, once the turn is built.
void CreateMovie(const std::string& movieName, const std::uint8_t* xyplan, const std::uint8_t* raceNames,
                 std::uint8_t* prologue);
