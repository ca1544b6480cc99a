// How zattool's commands fail: "zattool: <file>: <what>" on standard error
// and an exit code (1: a damaged movie or a failed command, 2: wrong usage).
#pragma once

#include <stdexcept>
#include <string>

#include "tool_app.h"

constexpr int TOOL_EXIT_DONE = TOOL_DONE;
constexpr int TOOL_EXIT_FAILED = TOOL_FAILED;
constexpr int TOOL_EXIT_USAGE = TOOL_USAGE;

struct ToolFailure : std::runtime_error {
    ToolFailure(const std::string& file, const std::string& what, int exitCode = TOOL_EXIT_FAILED)
        : std::runtime_error("zattool: " + file + ": " + what), code(exitCode) {}
    int code;
};

// The host path of MOVIE, found without regard to case; a ToolFailure when
// there is no such file ("no such movie"), it is not a regular file or it
// cannot be looked up or opened.
std::string FindMovie(const std::string& movie);
