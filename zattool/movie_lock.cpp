#include "movie_lock.h"

#include <cerrno>
#include <cstring>

#include "movie_files.h"
#include "tool_error.h"

namespace {
int lockWaitMilliseconds = 10000;
}  // namespace

MovieLock::~MovieLock() {
    if (file != nullptr) DosRelease(*file);
}

std::string RecorderMovieName(const std::string& moviePath) {
    const std::size_t folderEnd = moviePath.find_last_of('/');
    const std::size_t dot = moviePath.rfind('.');
    if (dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd)) {
        return moviePath.substr(0, dot);
    }
    return moviePath;
}

void LockMovie(MovieLock& lock, const std::string& movie, const std::string& moviePath) {
    const std::string name = MovieLockName(RecorderMovieName(moviePath));
    lock.file = std::make_unique<DosFile>();
    errno = 0;
    switch (DosLock(*lock.file, name, lockWaitMilliseconds)) {
        case DosLockResult::LOCKED: return;
        case DosLockResult::BUSY:
            throw ToolFailure(movie, "another run of zat is recording it; gave up waiting after " +
                                         std::to_string(lockWaitMilliseconds / 1000) + " seconds");
        case DosLockResult::FAILED: break;
    }
    throw ToolFailure(name, std::strerror(errno != 0 ? errno : EIO));
}

void SetMovieLockWait(int milliseconds) {
    lockWaitMilliseconds = milliseconds;
}
