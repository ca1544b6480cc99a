// A folder's file system as a power cut sees it: for each file what a
// program wrote (current) and what reached the disk (durable), and for the
// names what the folders hold now and what their last flush made lasting.
// The calls of a run's trace (crash_trace.h) are applied one by one; a
// crash point is the model between two of them.
//
// What makes what durable depends on the file system, so the model is run
// once per crash model:
// - POSIX minimum: fsync or fdatasync of a file makes its data and size
//   durable (so does each write through a descriptor opened O_SYNC or
//   O_DSYNC), nothing else; fsync of a folder makes durable the name
//   operations that touch that folder; sync and syncfs make all durable.
// - ext4 data=ordered (default options, no fast commit): the name
//   operations go into the journal in the order they were made, and a
//   commit makes all of them durable up to then. An fsync of a folder, or
//   of a file changed since its last flush (an fdatasync: its size changed
//   or it is new), waits for the commit of the running transaction, so it
//   also makes every name operation before it durable.
//   A commit is not taken to write other files' data (with delayed
//   allocation it need not), and the flush that auto_da_alloc starts for a
//   file renamed over another is left out: a run that syncs a file before
//   it renames it does not lean on it, and one that does not is shown its
//   lost data. A truncation is a change of the file's data here, lost or
//   kept with them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crash_trace.h"

enum class CrashModel { POSIX_MINIMUM, EXT4_ORDERED };

const char* CrashModelName(CrashModel model);

struct ModelInode {
    bool directory = false;
    std::string data;      // what a read would give now
    std::string durable;   // what the disk holds
    bool touched = false;  // written, truncated or made by the run
    bool changedSinceFlush = false;
    bool newSinceCommit = false;
    std::string basePath;  // the file in the copy of the folder before the run
};

// A name operation, kept whole: its effect on a folder's names does not
// depend on which others before it were kept.
struct NameOperation {
    enum Kind { CREATE, LINK, UNLINK, RENAME };
    Kind kind = CREATE;
    std::string from;  // RENAME: the old name
    std::string to;    // the name made (CREATE, LINK, RENAME) or removed (UNLINK)
    int inode = 0;
    std::string words;  // "rename game1.TM~ -> game1.TMP"
};

using ModelNames = std::map<std::string, int>;  // path in the folder -> inode

// Applies the operation's effect to names.
void ApplyNameOperation(const NameOperation& operation, ModelNames& names);

// The folder of path ("" for the top folder); "" for a path at the top too.
std::string ParentOf(const std::string& path);

struct OpenFile {
    int inode = 0;
    long long offset = 0;
    bool append = false;
    bool synchronous = false;  // O_SYNC or O_DSYNC: each write reaches the disk before it returns
};

struct CrashFileSystem {
    CrashModel model = CrashModel::POSIX_MINIMUM;
    std::string root;  // the folder's absolute path while the run was traced
    std::vector<ModelInode> inodes;
    ModelNames names;
    ModelNames durableNames;
    std::vector<NameOperation> pending;  // not yet durable, in the order made
    std::map<long long, std::shared_ptr<OpenFile>> descriptors;
};

// The folder's files before the run (all of them durable), inode 0 the top folder.
CrashFileSystem LoadFolder(const std::string& folder, const std::string& root, CrashModel model);

// Applies one call of the run (a failed call changes nothing).
void ApplyCall(CrashFileSystem& fs, const TraceCall& call);

// Whether the call is one the model looks at (a crash point is put before each).
bool IsFileCall(const TraceCall& call);
