/*
 * Names zattool's temporary files, holds the lock on a run's own and removes those that no run
 * holds. The lock alone decides whether a file is in use; the process number in its name is never
 * looked up. HoldPartial and RemoveIfUnheld may meet on the same new file, and are written so that
 * the run that created it learns that it lost the file. Clearing lists each folder, picks the
 * names that fit exactly and then tries them one by one.
 */
#include "partial_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view PARTIAL = ".partial-";
constexpr int RANDOM_DIGITS = 12;

// While this is null, Lock calls flock itself.
PartialLockCall lockCall = nullptr;

int Lock(int fd, int operation) {
    return lockCall != nullptr ? lockCall(fd, operation) : flock(fd, operation);
}

// A file system that takes no locks at all, as opposed to one held.
bool NoLocksHere(int number) {
    // EOPNOTSUPP and ENOTSUP are one number on some systems and two on others, so both are tested.
    return number == ENOLCK || number == EOPNOTSUPP || number == ENOTSUP;
}

// Empty text fails, so a name with nothing between the marker and the dash is not taken for a
// temporary file.
bool AllOf(std::string_view text, const char* digits) {
    return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// Splits so that folder + leaf is the path again: "out/a.gif" gives "out/" and "a.gif", while
// "a.gif" gives an empty folder, which the clearing lists as ".".
void SplitPath(const std::string& target, std::string& folder, std::string& leaf) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        leaf = target;
    } else {
        folder = target.substr(0, slash + 1);  // with its slash ("/" for the root)
        leaf = target.substr(slash + 1);
    }
}

void Warn(const std::string& path, const std::string& what) {
    std::cerr << "zattool: " << path << ": " << what << "\n";
}

// One leftover: removed when no run holds it.
void RemoveIfUnheld(const std::string& path) {
    // The name may stand for anything by now: O_NOFOLLOW makes a symbolic link fail with ELOOP,
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the process's own.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Gone meanwhile, or a symbolic link: not ours to remove.
        if (errno != ENOENT && errno != ELOOP) {
            Warn(path, std::string("a temporary file of an earlier run, kept: ") + std::strerror(errno));
        }
        return;
    }
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        close(fd);
        return;
    }
    if (Lock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close, which may set errno itself.
        const int number = errno;
        close(fd);
        if (number == EWOULDBLOCK || number == EINTR) return;  // a living run writes it
        if (NoLocksHere(number)) {
            Warn(path,
                 "a temporary file of an earlier run or of one still writing it, kept: this file system takes no "
                 "locks that would tell which");
        } else {
            Warn(path, std::string("a temporary file of an earlier run, kept: ") + std::strerror(number));
        }
        return;
    }
    // Still the file that was locked under that name (no other took its place).
    struct stat named;
    if (lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        unlink(path.c_str()) != 0 && errno != ENOENT) {
        Warn(path, std::string("a temporary file of an earlier run, kept: ") + std::strerror(errno));
    }
    // Gives up the lock, and only after the unlink: a run that created this file and tries to lock
    // it meanwhile finds it held, and one that tries later finds it without a name. HoldPartial
    // answers SWEPT to both.
    close(fd);
}

}  // namespace

// The generator is seeded once per process. For "a.gif" in process 4321 the name is
// "a.gif.partial-4321-" and twelve random digits; whether it is free is not looked up here.
std::string PartialName(const std::string& target) {
    static std::mt19937_64 numbers{std::random_device{}()};
    static const char DIGITS[] = "0123456789abcdef";
    std::uint64_t random = numbers();
    std::string suffix;
    // Each digit takes the lowest four bits and the shift drops them, so twelve digits use 48 of
    // the 64 bits.
    for (int i = 0; i < RANDOM_DIGITS; ++i, random >>= 4) suffix.push_back(DIGITS[random & 15]);
    return target + std::string(PARTIAL) + std::to_string(getpid()) + "-" + suffix;
}

// Strips the leaf, then the marker, and tests what is left. With the leaf "a.gif",
// "a.gif.partial-12-0123456789ab" fits; "a.gif.partial-12-0123" has too few digits and does not.
bool IsPartialNameOf(std::string_view entry, std::string_view outLeaf) {
    if (!entry.starts_with(outLeaf)) return false;
    entry.remove_prefix(outLeaf.size());
    if (!entry.starts_with(PARTIAL)) return false;
    entry.remove_prefix(PARTIAL.size());
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view random = entry.substr(dash + 1);
    return AllOf(entry.substr(0, dash), "0123456789") && random.size() == RANDOM_DIGITS &&
           AllOf(random, "0123456789abcdef");
}

PartialHold::~PartialHold() {
    ReleasePartial(*this);
}

// The duplicate shares its open file description with fd, and flock locks that description: the
// lock lasts until both descriptors are closed. A hold that is already filled is given up first,
// so its descriptor does not leak.
PartialHoldResult HoldPartial(PartialHold& hold, int fd) {
    ReleasePartial(hold);
    // A descriptor of its own, so that the lock outlives the writer's close.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return PartialHoldResult::UNLOCKED;
    if (Lock(own, LOCK_EX | LOCK_NB) != 0) {
        const int number = errno;
        close(own);
        return number == EWOULDBLOCK ? PartialHoldResult::SWEPT : PartialHoldResult::UNLOCKED;
    }
    struct stat st;
    if (fstat(own, &st) == 0 && st.st_nlink == 0) {  // removed before it was locked
        close(own);
        return PartialHoldResult::SWEPT;
    }
    hold.fd = own;
    return PartialHoldResult::HELD;
}

void ReleasePartial(PartialHold& hold) {
    if (hold.fd >= 0) close(hold.fd);
    // Makes a second release, such as the destructor's, do nothing.
    hold.fd = -1;
}

void RemoveLeftoverPartials(const std::string& target) {
    RemoveLeftoverPartials(std::vector<std::string>{target});
}

void RemoveLeftoverPartials(const std::vector<std::string>& targets) {
    // Folders are told apart by their spelling, so "out/" and "./out/" are listed separately; the
    // set drops a target given twice.
    std::map<std::string, std::set<std::string>> leavesByFolder;
    for (const std::string& target : targets) {
        std::string folder;
        std::string leaf;
        SplitPath(target, folder, leaf);
        leavesByFolder[folder].insert(leaf);
    }
    for (const auto& [folder, leaves] : leavesByFolder) {
        DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
        if (dir == nullptr) continue;
        // Collected first and removed after closedir, so that the folder does not change while it
        // is being read.
        std::vector<std::string> leftovers;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            // The last marker counts, because OUT's own name may hold one:
            // "a.partial-b.partial-7-" and twelve digits belongs to "a.partial-b".
            const std::size_t marker = name.rfind(PARTIAL);
            if (marker == std::string_view::npos) continue;
            const std::string leaf(name.substr(0, marker));
            if (leaves.count(leaf) != 0 && IsPartialNameOf(name, leaf)) leftovers.push_back(folder + entry->d_name);
        }
        closedir(dir);
        std::sort(leftovers.begin(), leftovers.end());  // named in an order that does not hang on the folder's
        for (const std::string& path : leftovers) RemoveIfUnheld(path);
    }
}

void SetPartialLockCall(PartialLockCall call) {
    lockCall = call;
}
