#include "dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "program_exit.h"

namespace {

DosFaultHook faultHook = nullptr;

// The hook sees errno set to EIO and may set another number.
bool Faulted(std::string_view operation, std::string_view dosName) {
    if (faultHook == nullptr) return false;
    int saved = errno;
    errno = EIO;
    if (faultHook(operation, dosName)) return true;
    errno = saved;
    return false;
}

[[noreturn]] void NotRegular(std::string_view dosName) {
    StopProgram("Not a regular file: " + std::string(dosName), EXIT_HALT);
}

[[noreturn]] void Fail(int number, std::string_view operation, std::string_view dosName, int cause = 0) {
    std::string place(operation);
    place += ' ';
    place += dosName;
    RuntimeError(number, place, cause);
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

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return text;
}

// The system's word that a name is not there: no such file, a folder on
// the way that is no folder, or a name too long for any file to have.
// Every other failure of a look-up is an error, never an absence: taking a
// file that could not be looked at for one that is not there would let a
// new file replace it.
bool SaysAbsent(int number) {
    return number == ENOENT || number == ENOTDIR || number == ENAMETOOLONG;
}

// The names in a folder (where, relative to at), read whole; false with
// errno when the folder could not be read (a folder that is not there reads
// as failing with ENOENT). The fault hook knows the folder by its host path.
bool ReadFolder(int at, const std::string& where, const std::string& hostFolder, std::vector<std::string>& names) {
    names.clear();
    if (Faulted("list", hostFolder)) return false;
    const int fd = openat(at, where.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        const int number = errno;
        close(fd);
        errno = number;
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        names.emplace_back(entry->d_name);
    }
    const int number = errno;
    closedir(dir);  // closes fd too
    errno = number;
    return number == 0;
}

// Folders listed once while a run remembers them (DosRememberFolders): each
// listing holds, brought up to date with the names this program makes and
// removes there itself.
struct FolderMemory {
    bool on = false;
    std::map<std::string, std::vector<std::string>> listings;  // by folder, "." for the current one
};
FolderMemory folderMemory;

std::string FolderKey(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

// The folder part of a host path, as a key of the folder memory.
std::string FolderKeyOfPath(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void ForgetFolderOf(const std::string& path) {
    if (folderMemory.on) folderMemory.listings.erase(FolderKeyOfPath(path));
}

// The remembered listing of the folder that a host path lies in (null when
// there is none), and the path's last component.
std::vector<std::string>* ListingOf(const std::string& path, std::string& leaf) {
    if (!folderMemory.on) return nullptr;
    auto known = folderMemory.listings.find(FolderKeyOfPath(path));
    if (known == folderMemory.listings.end()) return nullptr;
    std::size_t slash = path.rfind('/');
    leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    return &known->second;
}

// A name that this program has just made (or found there as it created
// it) or removed: its folder's listing stays true without a new listing.
void NoteNameMade(const std::string& path) {
    std::string leaf;
    std::vector<std::string>* names = ListingOf(path, leaf);
    if (names != nullptr && std::find(names->begin(), names->end(), leaf) == names->end()) names->push_back(leaf);
}
void NoteNameGone(const std::string& path) {
    std::string leaf;
    std::vector<std::string>* names = ListingOf(path, leaf);
    if (names != nullptr) names->erase(std::remove(names->begin(), names->end(), leaf), names->end());
}

// The folder that a run works in, opened once (DosAnchorFolder): a name
// whose walk reaches it goes on from its descriptor.
struct FolderAnchor {
    int fd = -1;
    std::string named;       // the folder as the program named it ("\" as "/", no drive)
    std::string hostFolder;  // its host path as matched then ("" for the current folder)
};
FolderAnchor anchor;

// A folder as a walk reaches it: its path relative to at ("" for at
// itself), and its host path, by which the folder memory and the fault
// hook know it.
struct HostFolder {
    int at = AT_FDCWD;
    std::string path;
    std::string hostPath;
};

// The folder's names, from the memory when it has them; null with errno
// when the folder cannot be listed.
const std::vector<std::string>* ListFolder(const HostFolder& folder) {
    static std::vector<std::string> names;
    const std::string where = FolderKey(folder.hostPath);
    if (folderMemory.on) {
        auto known = folderMemory.listings.find(where);
        if (known != folderMemory.listings.end()) return &known->second;
    }
    if (!ReadFolder(folder.at, FolderKey(folder.path), where, names)) return nullptr;
    if (!folderMemory.on) return &names;
    return &(folderMemory.listings[where] = names);
}

// The entry of folder that is named component: the exact name when it
// exists, else the first (in byte order) that matches without regard to
// case; the component as given when nothing matches. False, with errno,
// when that cannot be told.
bool MatchComponent(const HostFolder& folder, const std::string& component, std::string& matched) {
    matched = component;
    if (component == "." || component == "..") return true;
    std::string exact = folder.path.empty() ? component : folder.path + "/" + component;
    struct stat st;
    // A remembered folder answers from its listing; else the exact name is
    // asked first, which needs no listing.
    if (!folderMemory.on) {
        if (fstatat(folder.at, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
        if (!SaysAbsent(errno)) return false;
    }
    const std::vector<std::string>* names = ListFolder(folder);
    if (names == nullptr) {
        if (SaysAbsent(errno)) return true;  // no folder: nothing in it
        if (errno != EACCES) return false;
        // A folder that may be searched but not listed: the usual spellings.
        for (std::string spelling : {Upper(component), Lower(component)}) {
            std::string candidate = folder.path.empty() ? spelling : folder.path + "/" + spelling;
            if (fstatat(folder.at, candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                matched = spelling;
                return true;
            }
            if (!SaysAbsent(errno)) return false;
        }
        return true;
    }
    if (std::find(names->begin(), names->end(), component) != names->end()) return true;
    std::vector<std::string> matches;
    for (const std::string& name : *names) {
        if (SameIgnoringCase(name, component)) matches.push_back(name);
    }
    if (!matches.empty()) matched = *std::min_element(matches.begin(), matches.end());
    return true;
}

// A DOS-style name in host spelling: "\" as "/", a leading drive letter dropped.
std::string HostSpelling(std::string_view dosName) {
    std::string name(dosName);
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
        name.erase(0, 2);
    }
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

void AddComponent(std::string& path, const std::string& component) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
}

// Walks a name's components from the current folder (or the root), each
// matched without regard to case (one that matches nothing is kept as
// given), to where the name leads; given gets the components as the name
// spells them. Once the walk reaches the anchored folder, named as its
// anchor named it or matched to its host path, it goes on from the
// anchor's descriptor: a name there never reaches another folder that has
// taken that folder's path since. False, with errno, when a component
// cannot be told.
bool WalkSpelled(const std::string& name, HostFolder& folder, std::string& given) {
    given = !name.empty() && name[0] == '/' ? "/" : "";
    folder = HostFolder{AT_FDCWD, given, given};
    bool anchored = false;
    auto reachAnchor = [&] {
        if (anchor.fd < 0 || anchored || (given != anchor.named && folder.hostPath != anchor.hostFolder)) return;
        anchored = true;
        folder = HostFolder{anchor.fd, "", anchor.hostFolder};
    };
    reachAnchor();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        if (!component.empty()) {
            std::string matched;
            if (!MatchComponent(folder, component, matched)) return false;
            AddComponent(given, component);
            AddComponent(folder.path, matched);
            AddComponent(folder.hostPath, matched);
            reachAnchor();
        }
        start = end + 1;
    }
    return true;
}

bool Walk(std::string_view dosName, HostFolder& folder, std::string& given) {
    return WalkSpelled(HostSpelling(dosName), folder, given);
}

// The folder part of a DOS-style name as the name spells it ("." for none),
// for messages.
std::string DosFolderOf(std::string_view dosName) {
    const std::size_t separator = dosName.find_last_of("/\\");
    if (separator == std::string_view::npos) return ".";
    const bool root = HostSpelling(dosName.substr(0, separator)).empty();  // "\x", "c:\x"
    return std::string(dosName.substr(0, root ? separator + 1 : separator));
}

void ForgetAnchoredListing() {
    if (folderMemory.on) folderMemory.listings.erase(FolderKey(anchor.hostFolder));
}

// Where a name is on the host: path for the *at calls, relative to at, and
// the host path that DosHostPath tells.
struct HostName {
    int at = AT_FDCWD;
    std::string path;
    std::string hostPath;
};

bool Resolve(std::string_view dosName, HostName& host) {
    HostFolder reached;
    std::string given;
    if (!Walk(dosName, reached, given)) return false;
    host.at = reached.at;
    host.path = FolderKey(reached.path);
    host.hostPath = FolderKey(reached.hostPath);
    return true;
}

// The folder that a name lies in.
HostFolder FolderOf(const HostName& host) {
    std::size_t slash = host.path.rfind('/');
    std::string path = slash == std::string::npos ? "" : (slash == 0 ? "/" : host.path.substr(0, slash));
    return HostFolder{host.at, path, FolderKeyOfPath(host.hostPath)};
}

// A failed look-up ends the program with the system's error number.
[[noreturn]] void LookUpFailed(std::string_view dosName) {
    Fail(errno == 0 ? EIO : errno, "look up", dosName);
}

HostName ResolveOrFail(std::string_view dosName) {
    HostName host;
    if (!Resolve(dosName, host)) LookUpFailed(dosName);
    return host;
}

// stat (or lstat) of the name's host path: 1 there, 0 absent, and the end
// of the program on any other outcome.
int LookUp(std::string_view dosName, struct stat& st, bool followLink) {
    if (Faulted("look up", dosName)) LookUpFailed(dosName);
    HostName host = ResolveOrFail(dosName);
    int result = fstatat(host.at, host.path.c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW);
    if (result == 0) return 1;
    if (SaysAbsent(errno)) return 0;
    LookUpFailed(dosName);
}

void ResetBuffer(DosFile& file) {
    file.bufferStart = 0;
    file.bufferLength = 0;
}

int OpenRegular(int at, const std::string& path, DosAccess access) {
    int fd = openat(at, path.c_str(),
                    (access == DosAccess::READ_ONLY ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int number = errno;
        close(fd);
        errno = number;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return DOS_NOT_REGULAR;
    }
    // O_NONBLOCK stays: on a regular file it changes nothing.
    return fd;
}

}  // namespace

int DosOpenRegularHostPath(const std::string& hostPath, DosAccess access) {
    return OpenRegular(AT_FDCWD, hostPath, access);
}

void DosRememberFolders(bool on) {
    folderMemory.on = on;
    folderMemory.listings.clear();
}

void DosForgetFolderOf(const std::string& hostPath) {
    ForgetFolderOf(hostPath);
}

void SetDosFaultHook(DosFaultHook hook) {
    faultHook = hook;
}

bool DosTryAnchorFolder(std::string_view dosNameInFolder) {
    const std::string dosFolder = DosFolderOf(dosNameInFolder);
    if (Faulted("open", dosFolder)) return false;
    const std::string name = HostSpelling(dosNameInFolder);
    const std::size_t slash = name.rfind('/');
    std::string given;
    HostFolder folder;
    if (!WalkSpelled(slash == std::string::npos ? "" : name.substr(0, std::max<std::size_t>(slash, 1)), folder,
                     given)) {
        return false;
    }
    // The final link is followed, as every open of a name here follows it:
    // a host may keep its games' folders behind links, and what the run
    // holds on to is the folder that the link led to when the run began.
    // O_PATH needs no right to list the folder, only to reach it.
    int fd = openat(folder.at, FolderKey(folder.path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DosReleaseFolderAnchor();
    anchor.fd = fd;
    anchor.named = given;
    anchor.hostFolder = folder.hostPath;
    // A listing made by path may be of another folder than the one opened.
    ForgetAnchoredListing();
    return true;
}

void DosAnchorFolder(std::string_view dosNameInFolder) {
    if (!DosTryAnchorFolder(dosNameInFolder)) Fail(errno == 0 ? EIO : errno, "open", DosFolderOf(dosNameInFolder));
}

void DosReleaseFolderAnchor() {
    if (anchor.fd < 0) return;
    // Listed through the descriptor: by path, the name may reach another folder now.
    ForgetAnchoredListing();
    close(anchor.fd);
    anchor = FolderAnchor{};
}

bool DosTryHostPath(std::string_view dosName, std::string& path) {
    HostName host;
    if (!Resolve(dosName, host)) return false;
    path = host.hostPath;
    return true;
}

std::string DosHostPath(std::string_view dosName) {
    std::string path;
    if (!DosTryHostPath(dosName, path)) LookUpFailed(dosName);
    return path;
}

// Whether the access is allowed is the open's to tell: a file that is there
// but cannot be opened is an error there (with its error number), never
// "not there", so a look at the name is enough here.
bool DosFileOpenable(std::string_view dosName, DosAccess) {
    struct stat st;
    return LookUp(dosName, st, true) == 1 && !S_ISDIR(st.st_mode);
}

bool DosFileThere(std::string_view dosName) {
    struct stat st;
    return LookUp(dosName, st, true) == 1 && !S_ISDIR(st.st_mode);
}

bool DosTryEntryKind(std::string_view dosName, DosEntryKind& kind) {
    if (Faulted("look up", dosName)) return false;
    HostName host;
    if (!Resolve(dosName, host)) return false;
    struct stat st;
    if (fstatat(host.at, host.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!SaysAbsent(errno)) return false;
        kind = DosEntryKind::ABSENT;
        return true;
    }
    kind = S_ISREG(st.st_mode) ? DosEntryKind::REGULAR : DosEntryKind::OTHER;
    return true;
}

DosEntryKind DosEntryKindOf(std::string_view dosName) {
    DosEntryKind kind = DosEntryKind::OTHER;
    if (!DosTryEntryKind(dosName, kind)) LookUpFailed(dosName);
    return kind;
}

std::vector<std::string> DosCaseTwins(std::string_view dosName) {
    HostName host = ResolveOrFail(dosName);
    HostFolder folder = FolderOf(host);
    std::size_t slash = host.path.rfind('/');
    std::string leaf = slash == std::string::npos ? host.path : host.path.substr(slash + 1);
    std::vector<std::string> twins;
    const std::vector<std::string>* names = ListFolder(folder);
    if (names == nullptr) {
        // A folder that cannot be listed shows no twins: its names are
        // reached by their exact spelling alone.
        if (SaysAbsent(errno) || errno == EACCES) return twins;
        Fail(errno, "list", folder.hostPath);
    }
    for (const std::string& name : *names) {
        if (SameIgnoringCase(name, leaf)) twins.push_back(name);
    }
    std::sort(twins.begin(), twins.end());
    if (twins.size() < 2) twins.clear();
    return twins;
}

bool DosFolderExists(std::string_view dosName) {
    struct stat st;
    return LookUp(dosName, st, true) == 1 && S_ISDIR(st.st_mode);
}

bool DosArgumentIsOption(std::string_view argument) {
    if (argument.empty() || argument[0] != '/') return false;
    if (argument.size() > 1 && (argument[1] == 'W' || argument[1] == 'w')) return true;
    return argument.find('/', 1) == std::string_view::npos;
}

std::string DosMissingFolder(std::string_view fileName) {
    std::string name(fileName);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::size_t last = name.rfind('/');
    if (last == std::string::npos || last == 0) return {};
    std::string folder(fileName.substr(0, last));
    return DosFolderExists(folder) ? std::string() : folder;
}

void DosOpen(DosFile& file, std::string_view dosName, DosAccess access) {
    file.name = std::string(dosName);
    file.position = 0;
    file.fd = -1;
    ResetBuffer(file);
    if (Faulted("open", dosName)) Fail(errno, "open", dosName);
    HostName host = ResolveOrFail(dosName);
    file.fd = OpenRegular(host.at, host.path, access);
    if (file.fd == DOS_NOT_REGULAR) {
        file.fd = -1;
        NotRegular(dosName);
    }
    if (file.fd < 0) Fail(errno, "open", dosName);
}

namespace {

bool CreateWithFlags(DosFile& file, std::string_view dosName, int flags) {
    file.name = std::string(dosName);
    file.position = 0;
    file.fd = -1;
    ResetBuffer(file);
    if (Faulted("create", dosName)) return false;
    HostName host;
    if (!Resolve(dosName, host)) return false;
    // Read and write for all but what the umask takes away, as Unix tools
    // create files: a group's hosts that share a folder (umask 002) share
    // its files too.
    file.fd = openat(host.at, host.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | flags, 0666);
    if (file.fd < 0) return false;
    NoteNameMade(host.hostPath);
    return true;
}

}  // namespace

bool DosTryCreate(DosFile& file, std::string_view dosName) {
    return CreateWithFlags(file, dosName, O_TRUNC);
}

bool DosTryCreateNew(DosFile& file, std::string_view dosName) {
    return CreateWithFlags(file, dosName, O_EXCL | O_NOFOLLOW);
}

void DosCreate(DosFile& file, std::string_view dosName) {
    if (!DosTryCreate(file, dosName)) Fail(errno, "create", dosName);
}

void DosClose(DosFile& file) {
    if (!DosTryClose(file)) Fail(errno, "close", file.name);
}

bool DosTryClose(DosFile& file) {
    if (file.fd < 0) return true;
    int fd = file.fd;
    file.fd = -1;
    ResetBuffer(file);
    // Closed first: a close that reports a failure has let go of the file all the same.
    bool closed = close(fd) == 0;
    if (Faulted("close", file.name)) return false;
    return closed;
}

void DosRelease(DosFile& file) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    ResetBuffer(file);
}

bool DosTrySync(DosFile& file) {
    if (Faulted("sync", file.name)) return false;
    return fsync(file.fd) == 0;
}

bool DosTrySyncFolderOf(std::string_view dosName) {
    if (Faulted("sync", dosName)) return false;
    HostName host;
    if (!Resolve(dosName, host)) return false;
    int fd = openat(host.at, FolderKey(FolderOf(host).path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    int number = errno;
    close(fd);
    errno = number;
    return synced;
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

std::int64_t DosFileTime(DosFile& file) {
    struct stat st;
    if (fstat(file.fd, &st) != 0) Fail(errno, "time", file.name);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool DosEof(DosFile& file) {
    if (file.position >= file.bufferStart && file.position < file.bufferStart + file.bufferLength) {
        return false;
    }
    return file.position >= DosFileSize(file);
}

#ifdef __EMSCRIPTEN__
// web_file.js: 1 once more bytes may have come, 0 where the file truly ends.
extern "C" int WebFileWait(int fd);
#endif

namespace {
// A read that meets the end of a file the page is still receiving waits
// for the page to append more; everywhere else the end is the end.
bool WaitForMore(const DosFile& file) {
#ifdef __EMSCRIPTEN__
    return WebFileWait(file.fd) != 0;
#else
    (void)file;
    return false;
#endif
}
}  // namespace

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
            if (got == 0) {
                if (WaitForMore(file)) continue;
                break;
            }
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
        if (got == 0) {
            if (WaitForMore(file)) continue;
            break;
        }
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
            if (put == 0) errno = 0;  // stored nothing, and the system said no more
            file.position += static_cast<std::uint32_t>(done);
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    file.position += static_cast<std::uint32_t>(done);
    return true;
}

void DosWrite(DosFile& file, const void* data, std::size_t count) {
    if (!DosTryWrite(file, data, count)) Fail(RUNTIME_WRITE_ERROR, "write", file.name, errno);
}

bool DosTryTruncate(DosFile& file, std::uint32_t length) {
    if (Faulted("truncate", file.name)) return false;
    ResetBuffer(file);
    return ftruncate(file.fd, static_cast<off_t>(length)) == 0;
}

bool DosTryTakeModeOf(DosFile& file, std::string_view replacedDosName) {
    if (Faulted("mode", file.name)) return false;
    HostName host;
    if (!Resolve(replacedDosName, host)) return false;
    struct stat old;
    if (fstatat(host.at, host.path.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        return SaysAbsent(errno);  // nothing to replace: a new file's mode
    }
    if (!S_ISREG(old.st_mode)) return true;
    struct stat ours;
    if (fstat(file.fd, &ours) != 0) return false;
    // The group first: a change of group clears the set-ID bits. Where it is
    // not allowed (a group we are not in), the file stays in ours.
    if (ours.st_gid != old.st_gid && fchown(file.fd, static_cast<uid_t>(-1), old.st_gid) == 0) ours.st_gid = old.st_gid;
    mode_t mode = old.st_mode & 07777;
    // Set-ID bits mean their owner or group: never onto a file of another.
    if (ours.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (ours.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    if ((ours.st_mode & 07777) == mode || fchmod(file.fd, mode) == 0) return true;
    // A file system that keeps no modes of its own (FAT, some network shares).
    return errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP;
}

bool DosTryRename(std::string_view fromDosName, std::string_view toDosName) {
    if (Faulted("rename", toDosName)) return false;
    HostName from;
    HostName to;
    if (!Resolve(fromDosName, from) || !Resolve(toDosName, to)) return false;
    if (renameat(from.at, from.path.c_str(), to.at, to.path.c_str()) != 0) return false;
    NoteNameGone(from.hostPath);
    NoteNameMade(to.hostPath);
    return true;
}

bool DosTryRenameNoReplace(std::string_view fromDosName, std::string_view toDosName) {
    if (Faulted("rename", toDosName)) return false;
    HostName from;
    HostName to;
    if (!Resolve(fromDosName, from) || !Resolve(toDosName, to)) return false;
    // Forgotten first: whatever comes of it, the folder may have changed.
    ForgetFolderOf(from.hostPath);
    ForgetFolderOf(to.hostPath);
#ifdef RENAME_NOREPLACE
    if (renameat2(from.at, from.path.c_str(), to.at, to.path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    // A file system without the flag: a hard link is made only where no
    // name is, and the temporary name then goes. Should that removal fail,
    // the file is in place all the same, and the stale temporary name is
    // the writer's to clear.
    if (linkat(from.at, from.path.c_str(), to.at, to.path.c_str(), 0) != 0) return false;
    unlinkat(from.at, from.path.c_str(), 0);
    return true;
}

void DosRename(std::string_view fromDosName, std::string_view toDosName) {
    errno = 0;
    if (!DosTryRename(fromDosName, toDosName)) Fail(errno != 0 ? errno : EIO, "rename", toDosName);
}

void DosRemoveIfPresent(std::string_view dosName) {
    if (Faulted("remove", dosName)) Fail(errno, "remove", dosName);
    HostName host = ResolveOrFail(dosName);
    if (unlinkat(host.at, host.path.c_str(), 0) == 0) {
        NoteNameGone(host.hostPath);
    } else if (errno != ENOENT) {
        Fail(errno, "remove", dosName);
    }
}

bool DosTryRemove(std::string_view dosName) {
    if (Faulted("remove", dosName)) return false;
    HostName host;
    if (!Resolve(dosName, host)) return false;
    if (unlinkat(host.at, host.path.c_str(), 0) != 0) return errno == ENOENT;
    NoteNameGone(host.hostPath);
    return true;
}

DosLockResult DosLock(DosFile& lock, std::string_view dosName, int waitMilliseconds) {
    lock.name = std::string(dosName);
    lock.position = 0;
    ResetBuffer(lock);
    if (Faulted("create", dosName)) return DosLockResult::CREATE_FAILED;
    HostName host;
    if (!Resolve(dosName, host)) return DosLockResult::CREATE_FAILED;
    lock.fd = openat(host.at, host.path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                     0666);  // as any new file
    if (lock.fd < 0) return DosLockResult::CREATE_FAILED;
    NoteNameMade(host.hostPath);  // it may have been created
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        if (Faulted("lock", dosName)) break;
        if (flock(lock.fd, LOCK_EX | LOCK_NB) == 0) return DosLockResult::LOCKED;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            close(lock.fd);
            lock.fd = -1;
            return DosLockResult::BUSY;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    int number = errno;
    close(lock.fd);
    lock.fd = -1;
    errno = number;
    return DosLockResult::LOCK_FAILED;
}

bool DosLockRefused(int number) {
#if ENOTSUP != EOPNOTSUPP
    if (number == ENOTSUP) return true;
#endif
    return number == ENOLCK || number == EOPNOTSUPP;
}
