// zattool's temporary files, OUT.partial-<pid>-<12 hex digits> beside OUT:
// how they are named, how a run holds its own, and how a later run clears
// what a run that was killed (or a power cut) left.
//
// A run holds its temporary file under an exclusive flock of its own
// descriptor from just after the create until the file is in place or
// removed. A run that writes OUT first removes every file beside it named
// exactly OUT.partial-<digits>-<12 hex digits> that it can lock at once
// (LOCK_EX | LOCK_NB): no living run holds that one, so no living run
// writes it. One that a run holds stays, and so does anything else of such
// a name (a symbolic link, a folder). On a file system without locks
// (flock fails with ENOLCK or EOPNOTSUPP) no such file can be told from one
// being written: they all stay, each named on standard error, and so does
// one that cannot be opened or removed, with the reason.
//
// A file that a run has just created may be found by another run's clearing
// before it is locked: the run then sees it gone (or held by the one that
// removes it) and takes a new name. (A zattool from before these locks
// held none: what it writes looks left over to a run of this one.)
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A new name for a temporary file of OUT's (its host path).
std::string PartialName(const std::string& target);
// Whether entry, a name in OUT's folder, is one of OUT's temporary files:
// outLeaf ".partial-" digits "-" 12 lower-case hex digits.
bool IsPartialNameOf(std::string_view entry, std::string_view outLeaf);

// A run's hold on its own temporary file: a descriptor of its own on the
// file (the writer's descriptor is closed before the rename), under the
// flock, closed when the value goes.
struct PartialHold {
    int fd = -1;
    PartialHold() = default;
    PartialHold(const PartialHold&) = delete;
    PartialHold& operator=(const PartialHold&) = delete;
    ~PartialHold();
};

enum class PartialHoldResult { HELD, UNLOCKED, SWEPT };
// Locks the file just created on fd: HELD; UNLOCKED where the file system
// takes no locks (the file is written all the same); SWEPT when another
// run is removing it, or has removed it: the caller lets it go and takes
// another name. Only HELD fills hold.
PartialHoldResult HoldPartial(PartialHold& hold, int fd);
void ReleasePartial(PartialHold& hold);

// Removes OUT's temporary files that no run holds (target: OUT's host path),
// naming on standard error those that must stay for another reason than a
// run that holds them. A folder that cannot be listed is left alone: the
// create in it that comes next says why.
void RemoveLeftoverPartials(const std::string& target);
// The same for many OUTs (host paths) at once, listing each of their
// folders once: for a run that writes many files into one folder.
void RemoveLeftoverPartials(const std::vector<std::string>& targets);

// The lock call, flock unless a test gives another (to be a file system
// without locks).
using PartialLockCall = int (*)(int fd, int operation);
void SetPartialLockCall(PartialLockCall call);  // nullptr: flock again
