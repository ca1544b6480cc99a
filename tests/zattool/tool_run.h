// zattool run as its own process, as a user runs it: its exit code and what
// it wrote to standard output and standard error.
#pragma once

#include <string>

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// arguments: the command line after "zattool", as a shell reads it.
ToolRun RunTool(const std::string& arguments);
