#include "tool_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dos_file.h"
#include "movie_format.h"
#include "tool_error.h"

namespace {

[[noreturn]] void InputFailed(const std::string& name, int number) {
    throw ToolFailure(name, std::strerror(number != 0 ? number : EIO));
}

// Closes the descriptor when the scope is left without handing it on.
struct OwnedDescriptor {
    int fd = -1;
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) : fd(descriptor) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (fd >= 0) close(fd);
    }
    int Release() {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

// count bytes at the end of the file in memory.
void WriteToMemory(const std::string& name, int memory, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t written = 0; written < count;) {
        const ssize_t now = write(memory, bytes + written, count - written);
        if (now < 0 && errno == EINTR) continue;
        if (now < 0) InputFailed(name, errno);
        written += static_cast<std::size_t>(now);
    }
}

// The stream's bytes into a file in memory; returns that file, at its start.
int CopyStreamToMemory(const std::string& name, int stream) {
    OwnedDescriptor memory(memfd_create("zattool-movie", MFD_CLOEXEC));
    if (memory.fd < 0) InputFailed(name, errno);
    // One byte past the largest size a movie can have is enough to refuse it.
    constexpr std::uint64_t ENOUGH = std::uint64_t{UINT32_MAX} + 1;
    std::vector<std::uint8_t> buffer(1 << 16);
    std::uint8_t start[MOVIE_HEADER_SIZE];
    std::uint64_t total = 0;
    while (total < ENOUGH) {
        const ssize_t count = read(stream, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) InputFailed(name, errno);
        if (count == 0) break;
        for (ssize_t i = 0; i < count && total + static_cast<std::uint64_t>(i) < MOVIE_HEADER_SIZE; ++i) {
            start[total + static_cast<std::uint64_t>(i)] = buffer[i];
        }
        WriteToMemory(name, memory.fd, buffer.data(), static_cast<std::size_t>(count));
        total += static_cast<std::uint64_t>(count);
        // No movie: what comes after cannot make it one.
        if (!BeginsAsMovie(start, total < MOVIE_HEADER_SIZE ? total : MOVIE_HEADER_SIZE)) break;
    }
    if (lseek(memory.fd, 0, SEEK_SET) != 0) InputFailed(name, errno);
    return memory.Release();
}

constexpr char MEMORY_FOLDER[] = "/proc/self/fd/";

std::string MemoryPath(int fd) {
    return MEMORY_FOLDER + std::to_string(fd);
}

[[noreturn]] void RefuseStream(const std::string& name, const InputRules& rules, const char* what) {
    throw ToolFailure(name,
                      rules.command + " needs the movie's own file, to write beside it and take its lock, not " + what);
}

int OpenStandardInput(const std::string& name, std::string& hostPath, const InputRules& rules) {
    if (rules.kinds == InputKinds::FILE_ONLY) RefuseStream(name, rules, "standard input");
    struct stat status;
    if (fstat(STDIN_FILENO, &status) != 0) InputFailed(name, errno);
    if (S_ISDIR(status.st_mode)) InputFailed(name, EISDIR);
    if (isatty(STDIN_FILENO)) {
        throw ToolFailure(name,
                          "standard input is a terminal; give the movie's file, or send it in: zattool "
                          "COMMAND - < game1.ZAT");
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        throw ToolFailure(name, "standard input is a device, not a regular file or a pipe");
    }
    const int fd = CopyStreamToMemory(name, STDIN_FILENO);
    hostPath = MemoryPath(fd);
    return fd;
}

// A name that is no regular file: a FIFO (or a pipe reached by name) is
// read as a stream; anything else is refused.
int OpenNamedStream(const std::string& name, std::string& hostPath, const InputRules& rules) {
    struct stat status;
    if (stat(hostPath.c_str(), &status) != 0) InputFailed(name, errno);
    if (S_ISDIR(status.st_mode)) InputFailed(name, EISDIR);
    if (!S_ISFIFO(status.st_mode)) throw ToolFailure(name, "not a regular file or a pipe");
    if (rules.kinds == InputKinds::FILE_ONLY) RefuseStream(name, rules, "a pipe");
    // Opened without blocking, so that what is found there is a FIFO
    // still before anything waits on it; then read as cat reads it, once
    // a writer has opened it.
    OwnedDescriptor stream(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (stream.fd < 0) InputFailed(name, errno);
    if (fstat(stream.fd, &status) != 0) InputFailed(name, errno);
    if (!S_ISFIFO(status.st_mode)) throw ToolFailure(name, "not a regular file or a pipe");
    const int flags = fcntl(stream.fd, F_GETFL);
    if (flags < 0 || fcntl(stream.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) InputFailed(name, errno);
    // A FIFO that no writer has opened yet reads as empty: its first
    // writer is waited for (a poll wakes up once one has written or gone).
    pollfd writer = {stream.fd, POLLIN, 0};
    while (poll(&writer, 1, -1) < 0) {
        if (errno != EINTR) InputFailed(name, errno);
    }
    const int fd = CopyStreamToMemory(name, stream.fd);
    hostPath = MemoryPath(fd);
    return fd;
}

}  // namespace

bool ReadFileAt(int fd, std::uint8_t* bytes, std::size_t count, std::uint64_t offset, std::size_t& got) {
    got = 0;
    while (got < count) {
        const ssize_t now = pread(fd, bytes + got, count - got, static_cast<off_t>(offset + got));
        if (now < 0 && errno == EINTR) continue;
        if (now < 0) return false;
        if (now == 0) break;
        got += static_cast<std::size_t>(now);
    }
    return true;
}

int CopyFileStartToMemory(const std::string& name, int fd, std::uint32_t length, std::string& path) {
    OwnedDescriptor memory(memfd_create("zattool-movie", MFD_CLOEXEC));
    if (memory.fd < 0) InputFailed(name, errno);
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint32_t done = 0; done < length;) {
        const std::size_t want = std::min<std::size_t>(buffer.size(), length - done);
        std::size_t count = 0;
        if (!ReadFileAt(fd, buffer.data(), want, done, count)) InputFailed(name, errno);
        if (count == 0) throw ToolFailure(name, "shorter than when it was opened; a movie only grows");
        WriteToMemory(name, memory.fd, buffer.data(), static_cast<std::size_t>(count));
        done += static_cast<std::uint32_t>(count);
    }
    if (lseek(memory.fd, 0, SEEK_SET) != 0) InputFailed(name, errno);
    path = MemoryPath(memory.fd);
    return memory.Release();
}

bool IsStreamCopy(const std::string& hostPath) {
    return hostPath.rfind(MEMORY_FOLDER, 0) == 0;
}

bool BeginsAsMovie(const std::uint8_t* bytes, std::size_t count) {
    if (count >= MOVIE_HEADER_SIZE) return IsMovieHeader(bytes);
    std::uint8_t header[MOVIE_HEADER_SIZE] = {};
    std::memcpy(header, MOVIE_REVISION, sizeof MOVIE_REVISION - 1);
    return std::memcmp(bytes, header, count) == 0;
}

int OpenToolInput(const std::string& name, std::string& hostPath, const InputRules& rules) {
    if (name == TOOL_STANDARD_STREAM) return OpenStandardInput(name, hostPath, rules);
    if (!DosTryHostPath(name, hostPath)) InputFailed(name, errno);
    const int fd = DosOpenRegularHostPath(hostPath, DosAccess::READ_ONLY);
    if (fd == DOS_NOT_REGULAR) return OpenNamedStream(name, hostPath, rules);
    if (fd < 0) {
        if ((errno == ENOENT || errno == ENOTDIR) && !rules.absentText.empty()) {
            throw ToolFailure(name, rules.absentText);
        }
        InputFailed(name, errno);
    }
    return fd;
}
