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

// Creates a new movie (prologue from the host's XYPLAN.HST and Race.nm
// bytes, no turn yet) and its state file (the options, then all-zero
// slots), reporting each step on the console. Either both files are in
// place afterwards or the program has ended with no movie.
void CreateMovie(const std::string& movieName, const RecorderOptions& options, const std::uint8_t* xyplan,
                 const std::uint8_t* raceNames);
