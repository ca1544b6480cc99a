// zattool run as its own process, as a user runs it: its exit code and what
// it wrote to standard output and standard error. And the movies it runs
// on: the sample game recorded by zat, one run per turn.
#pragma once

#include <string>

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// arguments: the command line after "zattool", as a shell reads it.
ToolRun RunTool(const std::string& arguments);

// Records turns first to last of the sample game (seed 1) with zat into
// <name>.ZAT in the current folder, as a host's batch file runs it after
// every turn; false when a run failed.
bool RecordSampleTurns(const std::string& name, int first, int last);
// One zat run on the host files in the folder host.
bool RecordHostTurn(const std::string& name);
