/*
 * Runs commands through popen, reading the pipe to its end before pclose collects the status.
 */
#include "shell.h"

#include <sys/wait.h>

#include <cstdio>

Command Shell(const std::string& command) {
    Command run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    int status = pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1, as a failed popen does.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

bool Available(const std::string& program) {
    return Shell("command -v " + program).exitCode == 0;
}
