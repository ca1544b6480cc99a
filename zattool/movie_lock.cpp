/*
 * Takes a movie's lock file and gives it back when the MovieLock goes. LockMovie anchors the
 * folder, then locks the file in it, and notes each step in the MovieLock as it goes, so that the
 * destructor undoes what was reached even when a later step throws.
 */
#include "movie_lock.h"

#include <cerrno>
#include <cstring>

#include "movie_file_names.h"
#include "tool_error.h"

namespace {
int lockWaitMilliseconds = MOVIE_LOCK_WAIT_MILLISECONDS;
}  // namespace

MovieLock::~MovieLock() {
    // Given back in the reverse order of the taking: the folder stays anchored until the lock file
    // is released.
    if (file != nullptr) DosRelease(*file);
    if (anchored) DosReleaseFolderAnchor();
}

void LockMovie(MovieLock& lock, const std::string& movie, const std::string& moviePath) {
    const std::string name = MovieLockName(RecorderMovieName(moviePath));
    // Cleared so that an older error is not reported as this call's; if the call sets none, EIO
    // stands in.
    errno = 0;
    if (!DosTryAnchorFolder(name)) throw ToolFailure(name, std::strerror(errno != 0 ? errno : EIO));
    lock.anchored = true;
    lock.file = std::make_unique<DosFile>();
    errno = 0;
    switch (DosLock(*lock.file, name, lockWaitMilliseconds)) {
        case DosLockResult::LOCKED: return;
        case DosLockResult::BUSY:
            throw ToolFailure(movie, "another run of zat is recording it; gave up waiting after " +
                                         std::to_string(lockWaitMilliseconds / 1000) + " seconds");
        case DosLockResult::CREATE_FAILED:
        case DosLockResult::LOCK_FAILED: break;
    }
    const int number = errno != 0 ? errno : EIO;
    if (DosLockRefused(number)) throw ToolFailure(name, std::string(std::strerror(number)) + "; " + MOVIE_LOCK_REFUSED);
    throw ToolFailure(name, std::strerror(number));
}

void SetMovieLockWait(int milliseconds) {
    lockWaitMilliseconds = milliseconds;
}
