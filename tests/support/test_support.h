// Tests follow the rules in DEVELOPERS.md (own work only; lean tests that
// catch real faults, tables of cases; no timed tests).
//
// Running program code in-process: the exit of a run and its console
// output are caught, so a test can check both without a child process.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

struct ProgramExited {
    int code;
};

struct RunResult {
    int exitCode = -1;  // -1: the code returned without ending the program
    std::string output;
};

// Runs body with the console captured and ExitProgram turned into a
// ProgramExited exception.
RunResult RunCapturingExit(const std::function<void()>& body);

// A fresh empty folder that is the current folder while the object lives.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
