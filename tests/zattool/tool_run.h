// zattool run as its own process, as a user runs it, or in-process: its
// exit code and what it wrote to standard output and standard error. And
// the movies it runs on: the sample game recorded by zat, one run per turn.
#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// arguments: the command line after "zattool", as a shell reads it (so
// it may redirect standard input: "info - < m.zat").
ToolRun RunTool(const std::string& arguments);
// The same with each argument as it is, quoted for the shell.
ToolRun RunTool(const std::vector<std::string>& arguments);
// The tool at the end of a pipe: "cat <fed> | zattool <arguments>".
ToolRun RunToolFedBy(const std::string& fed, const std::string& arguments);
// The same for a run that might hang: ended after the seconds given (exit
// code 124 then). outputRedirect: where the tool's standard output goes
// instead of into out, as the shell redirects it ("> /dev/full", ">&-").
// before: shell words that come first on the line ("cat m.zat | ",
// "(sleep 1; cat m.zat > fifo) & ").
ToolRun RunToolWithin(int seconds, const std::string& arguments, const std::string& outputRedirect = "",
                      const std::string& before = "");

// zattool run in-process, as its main runs it (for tests that inject file
// faults, or set how long restore-state waits for the movie's lock): its
// standard output and standard error caught through files outside the
// current folder. Each run ends with the player's state and heap given
// back, as the end of the program gives them back.
ToolRun RunToolInProcess(std::vector<std::string> arguments);

// Records turns first to last of the sample game (seed 1) with zat into
// <name>.ZAT in the current folder, as a host's batch file runs it after
// every turn; false when a run failed.
bool RecordSampleTurns(const std::string& name, int first, int last);
// One zat run on the host files in the folder host.
bool RecordHostTurn(const std::string& name);
