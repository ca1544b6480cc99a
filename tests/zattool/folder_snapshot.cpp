/*
 * Describes the entries of the current folder in a map sorted by name, so that tests can compare
 * the folder before and after a run with one ==, or count the temporary names in it.
 */
#include "folder_snapshot.h"

#include <filesystem>

#include "test_support.h"

namespace fs = std::filesystem;

FolderSnapshot SnapshotFolder() {
    FolderSnapshot snapshot;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        // The status of the entry itself, not of a link's target, so a link is noted as one even
        // when it points nowhere.
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            snapshot[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            snapshot[name] = "file " + ReadWholeFile(entry.path());
        } else if (fs::is_fifo(status)) {
            snapshot[name] = "fifo";
        } else {
            snapshot[name] = "other";
        }
    }
    return snapshot;
}

int TemporaryFilesIn(const FolderSnapshot& snapshot) {
    int count = 0;
    for (const auto& [name, what] : snapshot) count += name.find(".partial-") != std::string::npos ? 1 : 0;
    return count;
}
