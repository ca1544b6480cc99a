// Running shell commands from the packaging tests.
#pragma once

#include <filesystem>
#include <string>

struct Command {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

// Runs the command with sh; its standard error joins its standard output.
Command Shell(const std::string& command);

// The path in single quotes, for a command line (paths here hold no quote).
std::string Quoted(const std::filesystem::path& path);

// Whether the program is on PATH.
bool Available(const std::string& program);
