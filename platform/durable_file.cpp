/*
 * Carries a file from a temporary name to its final one by way of two flags: pending is set once
 * the create succeeds, finished after the flush and close, and a successful rename clears both.
 * Writing, finishing and placing check the flags first, so a call out of order fails with EBADF
 * before it reaches the file. While pending is set, a rollback, which the destructor also runs,
 * removes the temporary file.
 */
#include "durable_file.h"

#include <cerrno>

namespace {

// Must run before anything else can change errno. Its callers set errno to 0 at their start, so a
// number from earlier work is not reported.
bool Failed(DurableFile& out, DurableStep step) {
    out.failure.step = step;
    out.failure.number = errno != 0 ? errno : EIO;
    return false;
}

}  // namespace

const char* DurableStepName(DurableStep step) {
    switch (step) {
        case DurableStep::NONE: return "";
        case DurableStep::CREATE: return "create";
        case DurableStep::WRITE: return "write";
        case DurableStep::MODE: return "mode";
        case DurableStep::SYNC: return "sync";
        case DurableStep::CLOSE: return "close";
        case DurableStep::RENAME: return "rename";
    }
    return "";
}

DurableFile::~DurableFile() {
    DurableRollback(*this);
}

bool DurableBegin(DurableFile& out, std::string_view temporary) {
    DurableRollback(out);  // a file begun again starts anew
    out.failure = DurableFailure();
    out.folderError = 0;
    out.temporary = std::string(temporary);
    if (out.file == nullptr) out.file = std::make_unique<DosFile>();
    errno = 0;
    if (!DosTryCreateNew(*out.file, out.temporary)) return Failed(out, DurableStep::CREATE);
    // Set only after the create succeeded: on EEXIST the name belongs to something else, which a
    // rollback must not remove.
    out.pending = true;
    return true;
}

bool DurableWrite(DurableFile& out, const void* bytes, std::size_t count) {
    errno = 0;
    if (!out.pending || out.finished) {  // nothing more goes into a file that is not open
        errno = EBADF;
        return Failed(out, DurableStep::WRITE);
    }
    if (!DosTryWrite(*out.file, bytes, count)) return Failed(out, DurableStep::WRITE);
    return true;
}

bool DurableFinish(DurableFile& out, std::string_view target, DurablePlacing placing) {
    out.target = std::string(target);
    out.placing = placing;
    errno = 0;
    if (!out.pending || out.finished) {
        errno = EBADF;
        return Failed(out, DurableStep::SYNC);
    }
    // Before the flush, so that the flush makes the mode durable with the bytes.
    if (placing == DurablePlacing::REPLACE && !DosTryTakeModeOf(*out.file, out.target)) {
        return Failed(out, DurableStep::MODE);
    }
    if (!DosTrySync(*out.file)) return Failed(out, DurableStep::SYNC);
    errno = 0;
    if (!DosTryClose(*out.file)) return Failed(out, DurableStep::CLOSE);
    out.finished = true;
    return true;
}

bool DurablePlace(DurableFile& out) {
    errno = 0;
    if (!out.finished) {
        errno = EBADF;
        return Failed(out, DurableStep::RENAME);
    }
    const bool placed = out.placing == DurablePlacing::NEVER_REPLACE ? DosTryRenameNoReplace(out.temporary, out.target)
                                                                     : DosTryRename(out.temporary, out.target);
    if (!placed) return Failed(out, DurableStep::RENAME);
    // From here the destructor must leave the temporary name alone, since the file now lives at
    // the target. A failed rename keeps both flags, so the rollback still cleans up.
    out.pending = false;
    out.finished = false;
    return true;
}

bool DurableSyncFolder(std::string_view target) {
    errno = 0;
    if (DosTrySyncFolderOf(target)) return true;
    if (errno == 0) errno = EIO;
    return false;
}

bool DurableCommit(DurableFile& out, std::string_view target, DurablePlacing placing) {
    if (!DurableFinish(out, target, placing) || !DurablePlace(out)) return false;
    out.folderError = DurableSyncFolder(out.target) ? 0 : errno;
    return true;
}

void DurableAbandon(DurableFile& out) {
    if (out.file != nullptr) DosRelease(*out.file);
    // With pending cleared, the destructor's rollback does not remove the file left behind.
    out.pending = false;
    out.finished = false;
}

bool DurableRollback(DurableFile& out) {
    if (out.file != nullptr) DosRelease(*out.file);
    if (!out.pending) return true;
    // Cleared before the removal is tried, so a second rollback, such as the destructor's, makes
    // no new attempt and returns true.
    out.pending = false;
    out.finished = false;
    return DosTryRemove(out.temporary);
}
