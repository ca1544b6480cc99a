// DOS file services on Linux.
//
// The programs build file names by concatenation in DOS style ("game1\Ship.hst",
// "c:\planets\XYPLAN.HST") and show them that way in messages. On access a name
// is mapped onto the host: "\" becomes "/", a leading drive letter is dropped,
// and every component is matched against what exists without regard to case,
// so that "xyplan.HST" and "XYPLAN.hst" reach the same file. Creating a file
// whose name matches an existing one without regard to case replaces that file.
//
// Existing files are opened without blocking and must be regular files: any
// other kind ends the program with "Not a regular file: <name>" and exit
// code 99.
//
// Every operation tests its outcome at once: a failing open, seek or rename ends
// the program with the run-time error report and the system's error number, a
// short read with 100, a short write with 101 (program_exit.h). The "Try"
// variants report failure to the caller instead, for callers that must undo
// something first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class DosAccess { READ_ONLY, READ_WRITE };

struct DosFile {
    int fd = -1;
    std::string name;  // as the program spelled it, for messages
    std::uint32_t position = 0;
    // Read-ahead: bytes [bufferStart, bufferStart + bufferLength) of the file.
    std::uint32_t bufferStart = 0;
    std::uint32_t bufferLength = 0;
    unsigned char buffer[65536];
};

// Absence. A name is absent only when the system says so (no such file, or
// a folder on the way that is no folder) and, where the name is matched
// without regard to case, its folder was listed without error and held no
// match; a folder that may be searched but not listed is asked for the
// exact, the upper-case and the lower-case spelling. Every other failure of
// a look-up or a listing is an error, never an absence: the functions that
// answer "there or not" end the program with the run-time error report
// ("look up", "list" or "open" and the name) and the system's error number,
// and the "Try" variants report it through errno.

// The host path that a DOS-style name reaches (components matched without
// regard to case; components that match nothing are kept as given). In an
// anchored folder (DosAnchorFolder below) it is the path that the folder
// had when it was anchored; the Dos functions given the name, or that path,
// go on from the folder's descriptor, a plain system call by path may not.
std::string DosHostPath(std::string_view dosName);
bool DosTryHostPath(std::string_view dosName, std::string& path);

// A run that looks many names up in few folders lists each folder once and
// answers from that listing, brought up to date with the names it changes
// there itself (create, rename, remove, lock), instead of asking the system
// for every name again.
// For a short run that holds its files' lock, during which nothing else
// changes those names; off by default, and turning it on or off forgets
// every listing.
void DosRememberFolders(bool on);
// Forgets the listing of the folder that a host path lies in, so that its
// next look-up lists it again: for a run that remembers a folder of its own
// for long and looks at files in others now and then.
void DosForgetFolderOf(const std::string& hostPath);

// The folder a run works in, opened once. A host's script may rename a
// game's folder while a run records (games\g1 to games\g1.old) and put
// another game's folder at its path; a name resolved from its path again at
// each step would then reach the other game's files. From DosAnchorFolder on,
// every name whose walk reaches the folder that the name given lies in
// (spelled as that name spells its folder, or matched to the same host path)
// goes on from the folder's descriptor: it is looked up, listed, opened,
// created, locked, renamed, linked, removed and its folder synced relative
// to the folder opened then, whatever path that folder has by now. Names
// elsewhere go by their path, as before. The final link of the folder's
// path is followed: the folder held is the one the link led to then. One
// folder at a time (anchoring another lets go of the first); the fault
// hook is asked "open" with the folder's DOS name ("." for the current
// one), and DosAnchorFolder ends the program with the run-time error report
// ("open" and that name) when the folder cannot be opened.
void DosAnchorFolder(std::string_view dosNameInFolder);
bool DosTryAnchorFolder(std::string_view dosNameInFolder);  // errno tells why not
void DosReleaseFolderAnchor();
// Anchored for the record's life: a run in-process ends by an exception.
struct DosFolderAnchor {
    explicit DosFolderAnchor(std::string_view dosNameInFolder) { DosAnchorFolder(dosNameInFolder); }
    ~DosFolderAnchor() { DosReleaseFolderAnchor(); }
    DosFolderAnchor(const DosFolderAnchor&) = delete;
    DosFolderAnchor& operator=(const DosFolderAnchor&) = delete;
};

// True when the file is there (and is no folder), for a caller that opens it
// with the access given next: false only when it is not there. A file that
// is there but cannot be opened so makes that open fail with its error.
bool DosFileOpenable(std::string_view dosName, DosAccess access);
// True when a file (not a folder) of that name is there, whatever access it
// allows: for callers that must never replace an existing file by renaming
// another over it, which the file's own permissions do not prevent.
bool DosFileThere(std::string_view dosName);

void DosOpen(DosFile& file, std::string_view dosName, DosAccess access);
// The open that DosOpen makes, by host path, for callers that report its
// failure themselves: a regular file opened without blocking (a FIFO would
// hold the open for ever, a device could feed endless bytes). Returns the
// descriptor; DOS_NOT_REGULAR for anything but a regular file; -1 with
// errno when it cannot be opened or looked at.
constexpr int DOS_NOT_REGULAR = -2;
int DosOpenRegularHostPath(const std::string& hostPath, DosAccess access);
void DosCreate(DosFile& file, std::string_view dosName);     // create or truncate, read and write
bool DosTryCreate(DosFile& file, std::string_view dosName);  // errno tells why not
// Creates a file that must not exist yet, never through a symbolic link:
// for temporary files, which nothing planted in their place may redirect.
bool DosTryCreateNew(DosFile& file, std::string_view dosName);
void DosClose(DosFile& file);
bool DosTryClose(DosFile& file);  // the file is closed either way; errno tells why not
// Lets go of a file left open by a run that was abandoned, testing nothing.
void DosRelease(DosFile& file);

// Makes the file's contents, or the folder entries of the file's folder
// (after a create or rename there), durable.
bool DosTrySync(DosFile& file);
bool DosTrySyncFolderOf(std::string_view dosName);

// An exclusive lock for one writer, held on a lock file (created when
// absent, never removed: removing it would let two runs lock two files)
// until the file is closed or the program ends. Waits up to the given time
// for a holder to let go. A failure tells its step, with errno: the lock
// file could not be opened or created (CREATE_FAILED), or the system
// refused the lock on it (LOCK_FAILED).
enum class DosLockResult { LOCKED, BUSY, CREATE_FAILED, LOCK_FAILED };
DosLockResult DosLock(DosFile& lock, std::string_view dosName, int waitMilliseconds);
// True for a lock's error number that says the file system takes no locks
// at all (ENOLCK: a network share without a lock service; EOPNOTSUPP or
// ENOTSUP: some FUSE mounts), where no later try can do better.
bool DosLockRefused(int number);

void DosSeek(DosFile& file, std::uint32_t offset);
std::uint32_t DosFileSize(DosFile& file);
// When the file was last written, in nanoseconds of the system's clock: the
// file's date and time, as exactly as the file system keeps it.
std::int64_t DosFileTime(DosFile& file);
bool DosEof(DosFile& file);

// In the browser's build a file may still be arriving (the page appends to
// it as the bytes come, web_file.js): a read at its end waits until more
// has come or the page says the file is whole, so that readers meet the
// bytes exactly as in the whole file. Elsewhere the end is the end at once.

// Reads exactly count bytes (run-time error 100 when fewer are there).
void DosRead(DosFile& file, void* data, std::size_t count);
// Reads up to count bytes and returns how many there were.
std::size_t DosReadUpTo(DosFile& file, void* data, std::size_t count);

// One byte through the read-ahead, inline for readers that go byte by byte
// through large files: false when the file has no byte left.
inline bool DosReadByte(DosFile& file, std::uint8_t& byte) {
    std::uint32_t offset = file.position - file.bufferStart;
    if (offset < file.bufferLength) {
        byte = file.buffer[offset];
        ++file.position;
        return true;
    }
    return DosReadUpTo(file, &byte, 1) == 1;
}

// The read-ahead itself, for readers that decode a large file in many small
// pieces without a call per piece: the bytes buffered from the current
// position on (read ahead first when none are), none at the end of the file.
// The reader takes what it needs and moves the position on with DosSkip.
inline std::size_t DosBuffered(DosFile& file, const std::uint8_t*& bytes) {
    std::uint32_t offset = file.position - file.bufferStart;
    if (offset >= file.bufferLength) {
        std::uint8_t first;
        if (DosReadUpTo(file, &first, 1) == 0) return 0;
        --file.position;  // the read-ahead now starts at the byte just read
        offset = file.position - file.bufferStart;
    }
    bytes = file.buffer + offset;
    return file.bufferLength - offset;
}
inline void DosSkip(DosFile& file, std::size_t count) {
    file.position += static_cast<std::uint32_t>(count);
}

void DosWrite(DosFile& file, const void* data, std::size_t count);
bool DosTryWrite(DosFile& file, const void* data, std::size_t count);

// Cuts the file to length bytes; the position is unchanged.
bool DosTryTruncate(DosFile& file, std::uint32_t length);

// Gives a new file that is to replace the file named (when that is there,
// a regular file) what the replaced one's mode bits and group are, as
// `sed -i` keeps them: new files are 0666 less the umask, while a file
// replaced keeps what its owner made of it. A group the system does not let
// us give (one we are not in) stays ours, and a set-user-ID or set-group-ID
// bit is kept only where its owner or group is. False with errno when the
// replaced file cannot be looked at or the mode cannot be set.
bool DosTryTakeModeOf(DosFile& file, std::string_view replacedDosName);

// Puts a file in place under a name that must be free: never replaces a
// file that is there, whatever its kind (errno EEXIST), also on a file
// system that cannot rename so (a hard link, then the old name removed).
bool DosTryRenameNoReplace(std::string_view fromDosName, std::string_view toDosName);
// Renames a file over another (replacing it as one step), by DOS-style names.
void DosRename(std::string_view fromDosName, std::string_view toDosName);
bool DosTryRename(std::string_view fromDosName, std::string_view toDosName);
// Removes a file when it exists; no error when it does not.
void DosRemoveIfPresent(std::string_view dosName);
// The same for callers that are already reporting another failure: false
// when the file is still there.
bool DosTryRemove(std::string_view dosName);

// Folder that a DOS-style name reaches exists (for telling movie names from options).
bool DosFolderExists(std::string_view dosName);

// Command lines: an argument that begins with "/" is an option, except an
// absolute Linux path, which begins with "/" too. No option but /W can hold
// a second "/", so an argument that does is a file name
// (/home/me/movies/game1), while /P, /Mines and /W/home/me/game1 stay options.
bool DosArgumentIsOption(std::string_view argument);
// The folder part of a file name when that folder does not exist (empty
// when it does, or when the name has no folder part): for a clear message
// instead of a file that cannot be found or created.
std::string DosMissingFolder(std::string_view fileName);

// What a name is on the host, not following a final symbolic link: files
// are replaced only where nothing or a regular file is.
enum class DosEntryKind { ABSENT, REGULAR, OTHER };
DosEntryKind DosEntryKindOf(std::string_view dosName);
bool DosTryEntryKind(std::string_view dosName, DosEntryKind& kind);  // errno tells why not
// The names in the file's folder that match its last component without
// regard to case, when there are two or more (else none): two such files
// make a case-blind name ambiguous.
std::vector<std::string> DosCaseTwins(std::string_view dosName);

// Fault injection for tests: called before every look at whether a name is
// there, every folder listing, every open of an existing file or of a
// folder to anchor, and every operation that changes a file (create, write,
// sync, truncate, mode, rename, remove, close) or takes a lock, with the
// operation's name ("look up", "list", "open", "create", "write", "sync",
// "truncate", "mode", "rename", "remove", "close", "lock") and the file's
// DOS name (the folder's host path for "list"). Returning true makes the operation fail as if the system
// refused it, with errno EIO unless the hook sets another number; a hook
// may also throw to stop the program at that point.
using DosFaultHook = bool (*)(std::string_view operation, std::string_view dosName);
void SetDosFaultHook(DosFaultHook hook);
