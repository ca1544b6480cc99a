// The frame of zattool around its commands: the tool's description, help
// and version, and the run that turns what happened into the exit code
// (tool_error.h): 0 done, 1 a damaged movie or a failed command, 2 wrong
// usage.
#pragma once

#include <CLI/CLI.hpp>

#include "tool_error.h"
#include "zat_version.h"

constexpr char ZATTOOL_VERSION[] = "zattool " ZAT_VERSION;

// The tool's own settings, before any command is added.
void SetUpZattool(CLI::App& app);
// Parses the command line and runs the command it names; returns the exit
// code, 1 also when what the command wrote to standard output did not all
// arrive ("zattool: standard output: <why>" on standard error).
int RunZattool(CLI::App& app, int argc, char** argv);

// Flushes standard output (std::cout and stdout); a failure is kept for
// the end of the run, which reports it.
void FlushStandardOutput();
