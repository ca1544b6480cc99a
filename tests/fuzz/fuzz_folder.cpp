/*
 * Each scope clears one lazily made temporary folder, works inside it and then restores the
 * previous current folder, so scopes must not overlap: a second would delete the first one's
 * files.
 */
#include "fuzz_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "fuzz_targets.h"

namespace {

std::filesystem::path folder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Made at the first input and removed when the process ends normally.
const std::filesystem::path& Folder() {
    if (folder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zat-fuzz-XXXXXX").string();
        // mkdtemp writes the final name into pattern itself, so folder is set only afterwards.
        if (mkdtemp(pattern.data()) == nullptr) FuzzFinding("cannot make a temporary folder");
        folder = pattern;
        std::atexit(RemoveFolder);
    }
    return folder;
}

}  // namespace

FuzzFolderScope::FuzzFolderScope() {
    const std::filesystem::path& here = Folder();
    previous_ = std::filesystem::current_path();
    for (const auto& entry : std::filesystem::directory_iterator(here)) std::filesystem::remove_all(entry.path());
    std::filesystem::current_path(here);
}

FuzzFolderScope::~FuzzFolderScope() {
    // The error code overload keeps the destructor from throwing.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}
