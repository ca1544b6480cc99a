// How zattool ends: its exit codes, and the one way a command fails, a
// ToolFailure thrown from wherever the command finds it. The tool's run
// (tool_app) catches it, prints "zattool: <file>: <what>" on standard error
// and ends with its code; whatever the command held (an output's temporary
// file, the headless player, a lock) is let go on the way by its owner's
// destructor.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

constexpr int TOOL_DONE = 0;
constexpr int TOOL_FAILED = 1;  // a damaged movie or a failed command
constexpr int TOOL_USAGE = 2;   // wrong usage

struct ToolFailure : std::runtime_error {
    // "zattool: <file>: <what>"
    ToolFailure(std::string_view file, std::string_view what, int exitCode = TOOL_FAILED);
    // The end of the command with the exit code alone: the command has said
    // why itself (check's report of a damaged movie on standard output).
    static ToolFailure Reported(int exitCode);
    bool AlreadyReported() const { return what()[0] == '\0'; }
    int code;
    std::string file;    // as the message names it
    std::string reason;  // the message's <what>

private:
    explicit ToolFailure(int exitCode);
};

// The message on standard error, after what the command wrote to standard
// output (flushed first, so that a terminal shows both in order); nothing
// for a failure the command has reported itself.
void ReportToolFailure(const ToolFailure& failure);
