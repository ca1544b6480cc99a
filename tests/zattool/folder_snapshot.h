// What a folder holds, entry by entry: a regular file's bytes, where a
// symbolic link points, or the kind of anything else. Two snapshots that
// are equal show that a command wrote nothing, through no name, and left
// no temporary file behind.
#pragma once

#include <map>
#include <string>

using FolderSnapshot = std::map<std::string, std::string>;

// The current folder.
FolderSnapshot SnapshotFolder();
// The names in it that are temporary files of zattool's output.
int TemporaryFilesIn(const FolderSnapshot& snapshot);
