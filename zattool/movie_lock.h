// The lock that zat holds while it records a movie, <name>.LCK beside it,
// for zattool's commands that write one of the movie's own files: taken as
// zat takes it, waiting as long as zat waits for another run (10 seconds),
// so that such a command and a zat run on the movie go one after the other.
#pragma once

#include <memory>
#include <string>

#include "dos_file.h"

// Held while the record lives, and with it the movie's folder (DosAnchorFolder):
// the files that the command puts beside the movie go to the folder it was
// found in, also should that folder be renamed or replaced meanwhile.
struct MovieLock {
    std::unique_ptr<DosFile> file;
    bool anchored = false;
    MovieLock() = default;
    MovieLock(const MovieLock&) = delete;
    MovieLock& operator=(const MovieLock&) = delete;
    ~MovieLock();
};

// Takes the lock of the movie (movie: as given, for messages; moviePath:
// where it was found); a ToolFailure when another run holds it for longer
// than the wait, or when the lock file cannot be opened or locked (where
// the file system takes no locks, the failure says so).
void LockMovie(MovieLock& lock, const std::string& movie, const std::string& moviePath);

// How long LockMovie waits (10 seconds, as zat waits); for tests.
void SetMovieLockWait(int milliseconds);
