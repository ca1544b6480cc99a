/*
 * Composes a failure's whole message when it is built, and prints it later on standard error.
 */
#include "tool_error.h"

#include <iostream>

#include "tool_app.h"

ToolFailure::ToolFailure(std::string_view file, std::string_view what, int exitCode)
    : std::runtime_error("zattool: " + std::string(file) + ": " + std::string(what)),
      code(exitCode),
      file(file),
      reason(what) {}

// The empty message is itself the mark that AlreadyReported() tests for.
ToolFailure::ToolFailure(int exitCode) : std::runtime_error(""), code(exitCode) {}

ToolFailure ToolFailure::Reported(int exitCode) {
    return ToolFailure(exitCode);
}

void ReportToolFailure(const ToolFailure& failure) {
    FlushStandardOutput();
    if (!failure.AlreadyReported()) std::cerr << failure.what() << "\n";
}
