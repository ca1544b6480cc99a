#include "tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string("'") + ZATTOOL_PROGRAM + "' " + arguments + " > tool-out.txt 2> tool-err.txt";
    int status = std::system(command.c_str());
    ToolRun run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadWholeFile("tool-out.txt");
    run.err = ReadWholeFile("tool-err.txt");
    std::filesystem::remove("tool-out.txt");
    std::filesystem::remove("tool-err.txt");
    return run;
}
