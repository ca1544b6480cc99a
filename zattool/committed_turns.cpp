/*
 * Works out how much of a movie file counts, from the state and lock files beside it.
 * FindMovieCommittedLength loads what it can of both and passes it to FindCommittedLength, with a
 * callback that checks turns in the movie itself. CountCommittedBytes stores the result in the
 * movie, and the two report functions read it from there, so they need that call first.
 */
#include "committed_turns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "dos_file.h"
#include "movie_file_names.h"
#include "movie_format.h"
#include "recorder_options.h"
#include "tool_error.h"
#include "tool_input.h"

namespace {

// An errno of 0 is reported as EIO, so the message never reads as success.
[[noreturn]] void CannotRead(const std::string& name, int number) {
    throw ToolFailure(name, std::strerror(number != 0 ? number : EIO));
}

// Up to limit bytes of the file beside the movie; false when it is not there.
bool ReadBeside(const std::string& name, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    std::string path;
    if (!DosTryHostPath(name, path)) CannotRead(name, errno);
    const int fd = DosOpenRegularHostPath(path, DosAccess::READ_ONLY);
    if (fd == DOS_NOT_REGULAR) return false;  // nothing the recorder wrote
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        CannotRead(name, errno);
    }
    // The buffer starts at limit bytes and shrinks to what was read, so a longer file is cut
    // without notice.
    bytes.assign(limit, 0);
    std::size_t got = 0;
    const bool read = ReadFileAt(fd, bytes.data(), limit, 0, got);
    // Saved before close, which may overwrite errno.
    const int number = errno;
    close(fd);
    if (!read) CannotRead(name, number);
    bytes.resize(got);
    return true;
}

bool MovieHoldsTurn(ToolMovie& movie, std::uint32_t fileSize, std::uint32_t end, std::uint32_t length,
                    std::uint32_t crc) {
    // Must precede the read: end - length is unsigned and would wrap if length exceeded end.
    if (!TurnFitsMovie(fileSize, end, length)) return false;
    std::vector<std::uint8_t> bytes(length);
    std::size_t got = 0;
    if (!ReadFileAt(fileno(movie.file.get()), bytes.data(), length, end - length, got)) CannotRead(movie.name, errno);
    if (got < length) return false;
    return BytesAreTurn(bytes.data(), bytes.size(), crc);
}

}  // namespace

CommittedLength FindMovieCommittedLength(ToolMovie& movie) {
    const std::uint32_t fileSize = movie.fileSize;
    CommittedLength whole;
    whole.length = fileSize;
    if (IsStreamCopy(movie.hostPath)) return whole;
    const std::string movieName = RecorderMovieName(movie.hostPath);
    std::vector<std::uint8_t> state;
    StateSeal seal;
    bool sealed = false;
    // State files are 8542 bytes; one far larger is no recorder's.
    constexpr std::size_t STATE_READ_LIMIT = 1 << 20;
    // A state of exactly 1048576 bytes filled the buffer and may have been cut, so it is ignored
    // like a missing one.
    if (ReadBeside(StateFileName(movieName), STATE_READ_LIMIT, state) && state.size() < STATE_READ_LIMIT) {
        std::size_t stateLength = 0;
        sealed = LoadStateSeal(state.data(), state.size(), seal, stateLength);
    }
    std::vector<std::uint8_t> lock;
    RunJournal journal;
    bool journaled = false;
    if (ReadBeside(MovieLockName(movieName), JOURNAL_SIZE, lock)) {
        journaled = LoadRunJournal(lock.data(), lock.size(), journal);
    }
    // A seal or journal that did not load is passed as null; the callback reads the movie only
    // when called.
    return FindCommittedLength(sealed ? &seal : nullptr, journaled ? &journal : nullptr, fileSize,
                               [&](std::uint32_t end, std::uint32_t length, std::uint32_t crc) {
                                   return MovieHoldsTurn(movie, fileSize, end, length, crc);
                               });
}

void CountCommittedBytes(ToolMovie& movie) {
    const CommittedLength committed = FindMovieCommittedLength(movie);
    // With 1253 bytes in the file and an unfinished tail after 1000, size becomes 1000 and
    // unfinishedBytes 253.
    movie.size = committed.tailUnfinished ? committed.length : movie.fileSize;
    movie.unfinishedBytes = movie.fileSize - movie.size;
}

std::string UnfinishedBytesReport(const ToolMovie& movie, std::uint32_t wholeTurns) {
    if (movie.unfinishedBytes == 0) return {};
    return std::to_string(movie.unfinishedBytes) + (movie.unfinishedBytes == 1 ? " byte" : " bytes") +
           " of an unfinished run after turn " + std::to_string(wholeTurns);
}

void NoteUnfinishedBytes(const ToolMovie& movie, std::uint32_t wholeTurns) {
    if (movie.unfinishedBytes == 0) return;
    std::cerr << "zattool: " << movie.name << ": " << UnfinishedBytesReport(movie, wholeTurns) << ", left out\n";
}
