// The folder that a fuzz target's files live in: one per process, made
// empty for every input and the current folder while the input runs, so
// that the programs see the relative names they are given and the fuzzer's
// own files (crash reports, corpus) stay where the fuzzer was started.
#pragma once

#include <filesystem>

class FuzzFolderScope {
public:
    FuzzFolderScope();   // empties the folder and enters it
    ~FuzzFolderScope();  // back to the folder the program was in
    FuzzFolderScope(const FuzzFolderScope&) = delete;
    FuzzFolderScope& operator=(const FuzzFolderScope&) = delete;

private:
    std::filesystem::path previous_;
};
