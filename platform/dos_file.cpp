#include "dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "program_exit.h"

namespace {

DosFaultHook faultHook = nullptr;

bool Faulted(std::string_view operation, std::string_view dosName) {
    return faultHook != nullptr && faultHook(operation, dosName);
}

[[noreturn]] void Fail(int number, std::string_view operation, std::string_view dosName) {
    std::string place(operation);
    place += ' ';
    place += dosName;
    RuntimeError(number, place);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
        if (ca != cb) return false;
    }
    return true;
}

// The entry of folder that is named component: the exact name when it
// exists, else the first (in byte order) that matches without regard to case.
std::string MatchComponent(const std::string& folder, const std::string& component) {
    if (component == "." || component == "..") return component;
    std::string exact = folder.empty() ? component : folder + "/" + component;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) return component;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return component;
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, component)) matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty()) return component;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

void ResetBuffer(DosFile& file) {
    file.bufferStart = 0;
    file.bufferLength = 0;
}

}  // namespace

void SetDosFaultHook(DosFaultHook hook) {
    faultHook = hook;
}

std::string DosHostPath(std::string_view dosName) {
    std::string name(dosName);
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
        name.erase(0, 2);
    }
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string path;
    if (!name.empty() && name[0] == '/') path.push_back('/');
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        if (!component.empty()) {
            std::string folder = path;
            if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            std::string matched = MatchComponent(folder, component);
            if (!path.empty() && path.back() != '/') path += '/';
            path += matched;
        }
        start = end + 1;
    }
    if (path.empty()) path = ".";
    return path;
}

bool DosFileOpenable(std::string_view dosName, DosAccess access) {
    std::string path = DosHostPath(dosName);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    int fd = open(path.c_str(), access == DosAccess::READ_ONLY ? O_RDONLY : O_RDWR);
    if (fd < 0) return false;
    close(fd);
    return true;
}

bool DosFileThere(std::string_view dosName) {
    std::string path = DosHostPath(dosName);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DosFolderExists(std::string_view dosName) {
    std::string path = DosHostPath(dosName);
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DosArgumentIsOption(std::string_view argument) {
    if (argument.empty() || argument[0] != '/') return false;
    std::size_t last = argument.rfind('/');
    return last == 0 || !DosFolderExists(argument.substr(0, last));
}

void DosOpen(DosFile& file, std::string_view dosName, DosAccess access) {
    file.name = std::string(dosName);
    file.position = 0;
    ResetBuffer(file);
    std::string path = DosHostPath(dosName);
    file.fd = open(path.c_str(), access == DosAccess::READ_ONLY ? O_RDONLY : O_RDWR);
    if (file.fd < 0) Fail(errno, "open", dosName);
}

bool DosTryCreate(DosFile& file, std::string_view dosName) {
    file.name = std::string(dosName);
    file.position = 0;
    file.fd = -1;
    ResetBuffer(file);
    if (Faulted("create", dosName)) {
        errno = EIO;
        return false;
    }
    std::string path = DosHostPath(dosName);
    file.fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    return file.fd >= 0;
}

void DosCreate(DosFile& file, std::string_view dosName) {
    if (!DosTryCreate(file, dosName)) Fail(errno, "create", dosName);
}

void DosClose(DosFile& file) {
    if (file.fd < 0) return;
    int fd = file.fd;
    file.fd = -1;
    ResetBuffer(file);
    if (close(fd) != 0) Fail(errno, "close", file.name);
}

void DosSeek(DosFile& file, std::uint32_t offset) {
    if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(errno, "seek", file.name);
    file.position = offset;
}

std::uint32_t DosFileSize(DosFile& file) {
    struct stat st;
    if (fstat(file.fd, &st) != 0) Fail(errno, "size", file.name);
    return static_cast<std::uint32_t>(st.st_size);
}

bool DosEof(DosFile& file) {
    if (file.position >= file.bufferStart && file.position < file.bufferStart + file.bufferLength) {
        return false;
    }
    return file.position >= DosFileSize(file);
}

std::size_t DosReadUpTo(DosFile& file, void* data, std::size_t count) {
    unsigned char* out = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        std::uint32_t bufferEnd = file.bufferStart + file.bufferLength;
        if (file.position >= file.bufferStart && file.position < bufferEnd) {
            std::size_t available = bufferEnd - file.position;
            std::size_t take = std::min(available, count - done);
            std::memcpy(out + done, file.buffer + (file.position - file.bufferStart), take);
            done += take;
            file.position += static_cast<std::uint32_t>(take);
            continue;
        }
        // Large blocks go straight to the caller, past the read-ahead.
        if (count - done >= sizeof file.buffer) {
            ssize_t got = pread(file.fd, out + done, count - done, static_cast<off_t>(file.position));
            if (got < 0) {
                if (errno == EINTR) continue;
                Fail(errno, "read", file.name);
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
            file.position += static_cast<std::uint32_t>(got);
            continue;
        }
        // Refill from the current position.
        ssize_t got = pread(file.fd, file.buffer, sizeof file.buffer, static_cast<off_t>(file.position));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(errno, "read", file.name);
        }
        if (got == 0) break;
        file.bufferStart = file.position;
        file.bufferLength = static_cast<std::uint32_t>(got);
    }
    return done;
}

void DosRead(DosFile& file, void* data, std::size_t count) {
    if (DosReadUpTo(file, data, count) != count) Fail(RUNTIME_READ_ERROR, "read", file.name);
}

bool DosTryWrite(DosFile& file, const void* data, std::size_t count) {
    if (Faulted("write", file.name)) return false;
    ResetBuffer(file);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = pwrite(file.fd, in + done, count - done, static_cast<off_t>(file.position + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            file.position += static_cast<std::uint32_t>(done);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    file.position += static_cast<std::uint32_t>(done);
    return true;
}

void DosWrite(DosFile& file, const void* data, std::size_t count) {
    if (!DosTryWrite(file, data, count)) Fail(RUNTIME_WRITE_ERROR, "write", file.name);
}

bool DosTryTruncate(DosFile& file, std::uint32_t length) {
    if (Faulted("truncate", file.name)) return false;
    ResetBuffer(file);
    return ftruncate(file.fd, static_cast<off_t>(length)) == 0;
}

bool DosTryRename(std::string_view fromDosName, std::string_view toDosName) {
    if (Faulted("rename", toDosName)) {
        errno = EIO;
        return false;
    }
    std::string from = DosHostPath(fromDosName);
    std::string to = DosHostPath(toDosName);
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void DosRename(std::string_view fromDosName, std::string_view toDosName) {
    errno = 0;
    if (!DosTryRename(fromDosName, toDosName)) Fail(errno != 0 ? errno : EIO, "rename", toDosName);
}

void DosRemoveIfPresent(std::string_view dosName) {
    if (Faulted("remove", dosName)) Fail(EIO, "remove", dosName);
    std::string path = DosHostPath(dosName);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) Fail(errno, "remove", dosName);
}

bool DosTryRemove(std::string_view dosName) {
    if (Faulted("remove", dosName)) return false;
    std::string path = DosHostPath(dosName);
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}
