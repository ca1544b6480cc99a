// A file written whole and put in place durably, or not at all: how the
// programs write every file they put beside a movie or at a name given.
//
//   DurableFile out;
//   DurableBegin(out, temporaryName)            creates the temporary file
//   DurableWrite(out, bytes, count) ...         as often as needed
//   DurableCommit(out, target, placing)         mode, flush, close, rename,
//                                               and the folder flushed
//   (else) DurableRollback(out)                 or the destructor: the
//                                               temporary file removed
//
// Each call but the rollback returns false when its step fails, with the
// step and the system's error number in out.failure, and leaves the
// temporary file there until the rollback (or the destructor) removes it:
// whatever was at the target stays as it was, never half a file. The caller
// words the failure (the create, write, mode, sync and close steps concern
// the temporary name, the rename the target).
//
// The temporary name is the caller's: a name that nothing else uses, never
// through a symbolic link (DosTryCreateNew: one that is taken fails the
// create with EEXIST, and the caller picks another, or clears its own fixed
// name first). Names are DOS-style, as for the rest of the file layer
// (dos_file.h), whose fault hook sees every system call made here.
//
// Placing: REPLACE renames over a file at the target as one step, and the
// new file takes the replaced one's mode bits and group (DosTryTakeModeOf);
// NEVER_REPLACE puts it in place only where no file is, up to that very
// moment (a failed rename with EEXIST), with the mode of a new file.
//
// Several files that are put in place together: DurableFinish each (mode,
// flush, close: nothing left that can fail but the rename), then
// DurablePlace each in the order that a crash at any point must see, with
// DurableSyncFolder between the renames whose order must hold on the disk,
// and after the last.
//
// A folder that cannot be flushed: the file is in place all the same (the
// rename has happened; only its durability through a power loss is not
// known), so the commit reports success with the folder's error number in
// out.folderError, and the caller tells it as a warning on standard error
// and does not fail for it, as SQLite ignores a failed flush of a folder:
// "in place" is what the program's exit code says.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dos_file.h"

enum class DurablePlacing { REPLACE, NEVER_REPLACE };

// The step that failed, named as the programs name it in their messages.
enum class DurableStep { NONE, CREATE, WRITE, MODE, SYNC, CLOSE, RENAME };
const char* DurableStepName(DurableStep step);  // "create", "write", "mode", "sync", "close", "rename"

struct DurableFailure {
    DurableStep step = DurableStep::NONE;
    int number = 0;  // errno; EIO where the system gave none
};

struct DurableFile {
    std::string temporary;  // the name it is written under until it is in place
    std::string target;     // from DurableFinish on
    DurablePlacing placing = DurablePlacing::REPLACE;
    std::unique_ptr<DosFile> file;  // open from the begin to the finish
    bool pending = false;           // the temporary file is there, and it is ours
    bool finished = false;          // flushed and closed, waiting for its rename
    DurableFailure failure;
    int folderError = 0;  // DurableCommit: the folder could not be flushed (errno)

    DurableFile() = default;
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;
    ~DurableFile();  // a file not put in place: rolled back
};

// Creates the temporary file, new; false with the CREATE step when it cannot
// be (EEXIST: the name is taken, by anything, a symbolic link too).
bool DurableBegin(DurableFile& out, std::string_view temporary);
// Appends bytes at the end of what was written (the WRITE step).
bool DurableWrite(DurableFile& out, const void* bytes, std::size_t count);
// Gives the file what it needs to go to the target: the replaced file's
// mode and group (REPLACE), its bytes flushed to the disk, closed.
bool DurableFinish(DurableFile& out, std::string_view target, DurablePlacing placing);
// Renames a finished file to its target; the folder is not flushed. With
// NEVER_REPLACE, a file at the target fails it with EEXIST (and stays).
bool DurablePlace(DurableFile& out);
// Flushes the folder entries of the target's folder; false with errno.
bool DurableSyncFolder(std::string_view target);
// All three and the folder's flush, which reports in out.folderError.
bool DurableCommit(DurableFile& out, std::string_view target, DurablePlacing placing);
// Lets go of a file not put in place: closed, and its temporary file
// removed. False when that is still there (the removal failed too), for a
// caller that names what it leaves.
bool DurableRollback(DurableFile& out);
// Lets go of the file as the system does for a program that is killed:
// closed, its temporary file left where it is (for a run in-process that
// ends as a killed one would; its next run clears its own names).
void DurableAbandon(DurableFile& out);
