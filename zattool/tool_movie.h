// What every zattool command does with its movie: finds MOVIE whatever the
// case of its name (as the DOS file layer does), reads it whole, and reports
// failures as "zattool: <file>: <what>" on standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

struct ToolMovie {
    std::string name;      // as given on the command line, for messages
    std::string hostPath;  // the file it was found as
    std::vector<std::uint8_t> bytes;
};

// "zattool: <file>: <what>" on standard error.
void ToolMessage(std::string_view file, std::string_view what);
// The message, then the end of the command with exit code 1.
[[noreturn]] void ToolFail(std::string_view file, std::string_view what);
// The end of the command with an exit code, its reason already reported.
[[noreturn]] void ToolExit(int exitCode);

// The MOVIE argument every command takes.
CLI::Option* AddMovieArgument(CLI::App& command, std::string& movieName);

// Reads the movie whole; fails the command when it cannot be read or is
// shorter than a movie's prologue.
ToolMovie ReadToolMovie(const std::string& name);
