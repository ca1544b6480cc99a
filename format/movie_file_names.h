// The names of a movie's files, all the movie name (which may include a
// folder) and an extension: the movie <name>.ZAT, the recorder's state
// file <name>.TMP, the temporary files that new versions of the two are
// written to before they are renamed into place, and the lock that a
// recording run holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The movie name when none is given: zat records Zatreel.ZAT and zatplay
// opens Zatreel.zat, in any case.
constexpr std::string_view DEFAULT_MOVIE_NAME = "Zatreel";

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
// How long a run that wants the lock waits for the run that holds it: zat
// for another zat, zattool for zat alike.
constexpr int MOVIE_LOCK_WAIT_MILLISECONDS = 10000;
// Why the lock cannot be taken where the file system takes no locks, after
// the system's words; zat and zattool say it alike. No lock of another kind
// stands in: a lock file made to be absent cannot tell a crashed holder from
// a live one on another machine.
constexpr char MOVIE_LOCK_REFUSED[] = "the movie's folder is on a share without a lock service";

// The movie name of the movie file found at moviePath: the path without
// its extension, which the names above add to, so that the other files
// lie beside the movie.
inline std::string RecorderMovieName(const std::string& moviePath) {
    const std::size_t folderEnd = moviePath.find_last_of('/');
    const std::size_t dot = moviePath.rfind('.');
    if (dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd)) {
        return moviePath.substr(0, dot);
    }
    return moviePath;
}
